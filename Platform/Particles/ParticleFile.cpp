/*
 * Evaluates keyed curves: Around picks the two neighbouring keys and a weight, and both At methods
 * blend their values with it. The key list must not be empty, because its front is read at once.
 */
#include "Platform/Particles/ParticleFile.h"

namespace magic {

namespace {

// The pair of keys around time and the weight of the second, for any keyed curve.
template <typename Key>
void Around(const std::vector<Key>& keys, float time, const Key*& first, const Key*& second, float& weight) {
    first = &keys.front();
    second = first;
    weight = 0;
    if (time <= keys.front().time) return;
    if (time >= keys.back().time) {
        first = second = &keys.back();
        return;
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        // Where two inner keys share a time, the earlier one answers for that exact time and the
        // later one just after it, which makes a step.
        if (time > keys[i].time) continue;
        first = &keys[i - 1];
        second = &keys[i];
        const float span = second->time - first->time;
        // With keys 0.2:10 and 0.6:30, time 0.3 gives weight 0.25 and value 15.
        weight = span > 0 ? (time - first->time) / span : 1.0f;
        return;
    }
}

}  // namespace

float Curve::At(float time) const {
    const Key* first = nullptr;
    const Key* second = nullptr;
    float weight = 0;
    Around(keys, time, first, second, weight);
    return first->value + (second->value - first->value) * weight;
}

void ColorCurve::At(float time, float& red, float& green, float& blue, float& alpha) const {
    const Key* first = nullptr;
    const Key* second = nullptr;
    float weight = 0;
    Around(keys, time, first, second, weight);
    red = first->red + (second->red - first->red) * weight;
    green = first->green + (second->green - first->green) * weight;
    blue = first->blue + (second->blue - first->blue) * weight;
    alpha = first->alpha + (second->alpha - first->alpha) * weight;
}

}  // namespace magic
