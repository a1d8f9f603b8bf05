/*
 * Gives the shared renderer pointer its single definition and storage.
 */
#include "Core/Resource/GlobalRender.h"

render::Render* gRender = nullptr;
