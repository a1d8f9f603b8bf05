// An application with one window captioned by its first argument. A second start with the
// same caption hands over to the first and exits 0; the first runs until its window closes
// (close box, or SIGTERM/SIGINT).
#include "Core/App/Application.h"
#include "Core/App/Window.h"
#include "Platform/Win32/Process.h"

namespace {

class InstanceApplication : public app::Application {
public:
    InstanceApplication() : app::Application(true, false) {}
    ~InstanceApplication() override { delete mWindow; }

    BRResultEnum InitApplication() override {
        const std::wstring title = mArguments.empty() ? L"Gleamvale instance" : mArguments[0];
        mWindow = new app::Window(nullptr, false, false, true);
        if (mWindow->Create(math::Point(40, 40), math::Point(320, 200), math::Point(320, 200), true, title) != BR_OK) {
            // Handing over to the running instance is a normal end.
            return mWindow->mFoundRunningInstance ? BR_OK : BR_FAIL;
        }
        AddChild(mWindow);
        return BR_OK;
    }

    app::Window* mWindow = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    win32::SetProcessArguments(argc, argv);
    app::SetApplicationFactory([]() -> app::Application* { return new InstanceApplication; });
    return app::WinMain();
}
