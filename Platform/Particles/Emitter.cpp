/*
 * Plays one particle emitter and turns its live particles into textured quads. Update cuts the
 * elapsed time into steps no longer than the template's; Step ages and moves the live particles,
 * advances the timeline and works out how many new ones are due, and Emit creates them. Render
 * only reads that state, so it can be called any number of times between updates. mTypes runs
 * parallel to the template's types, and an index into one is used for the other throughout. Random
 * numbers come from the emitter's own state, which Reset seeds.
 */
#include "Platform/Particles/Emitter.h"

#include "Platform/Particles/PtcReader.h"

#include <algorithm>
#include <cmath>

namespace magic {

namespace {

constexpr float kPi = 3.14159265358979f;
// Time beyond this in a single Update is dropped, so a long pause does not lead to a long
// catch-up.
constexpr double kMaxUpdateMs = 1000;

// Scrambles a 64-bit value so that neighbouring inputs give unrelated results. The addition comes
// first because the shifts and multiplications alone would map 0 to 0.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// The seeds of random mode: one fixed sequence for the run, so runs repeat.
std::uint64_t NextLibrarySeed() {
    // Shared by the emitters that are not in random mode 0, so the seed one gets depends on how
    // many resets came before it.
    static std::uint64_t state = 0x5EEDull;
    state = Mix(state);
    return state;
}

// Packs to alpha, red, green, blue from the high byte down. Clamping first keeps a value above 1
// from spilling into the next channel; 0.5 becomes 128.
std::uint32_t PackColor(float red, float green, float blue, float alpha) {
    const auto byte = [](float value) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
    };
    return byte(alpha) << 24 | byte(red) << 16 | byte(green) << 8 | byte(blue);
}

}  // namespace

// The source must not be null. Sharing it keeps the template alive for as long as the emitter,
// even after its file is closed.
Emitter::Emitter(std::shared_ptr<const EmitterTemplate> source) : mTemplate(std::move(source)) {
    mInterpolation = mTemplate->interpolation;
    mTypes.resize(mTemplate->types.size());
    Reset();
}

float Emitter::Random() {
    mRandom = mRandom * 6364136223846793005ull + 1442695040888963407ull;
    const auto bits = static_cast<std::uint32_t>(Mix(mRandom) >> 40);
    // 24 bits fit a float exactly, so the result runs from 0 up to 16777215 / 16777216 and never
    // reaches 1.
    return static_cast<float>(bits) * (1.0f / 16777216.0f);
}

// Returns to the start of the timeline but keeps position, modes and mInterrupt; Restart clears
// the interrupt as well.
void Emitter::Reset() {
    for (TypeState& type : mTypes) {
        type.particles.clear();
        type.owed = 0;
    }
    mTime = 0;
    mEnded = false;
    mMovePending = false;
    // Mode 0 replays the same sequence after each reset; other modes draw a fresh seed.
    mRandom = mRandomMode == 0 ? Mix(mTemplate->seed) : NextLibrarySeed();
}

void Emitter::Stop() {
    Reset();
}

void Emitter::Restart() {
    Reset();
    mInterrupt = false;
}

void Emitter::ToInterval1(float speed) {
    Restart();
    const double step = mTemplate->step / 1000.0 * (speed > 0 && std::isfinite(speed) ? speed : 1.0f);
    // Warm-up in coarse steps: the stretch before interval 1 is never drawn.
    const double warmStep = std::max(step, mTemplate->interval1 / 500.0);
    while (mTime + 1e-9 < mTemplate->interval1) {
        const double h = std::min(warmStep, mTemplate->interval1 - mTime);
        Step(h, mX, mY, mX, mY);
    }
    // Removes the rounding left by the summed steps, so that IsInterval1 holds from here on.
    mTime = mTemplate->interval1;
}

void Emitter::SetPosition(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    const float dx = x - mX;
    const float dy = y - mY;
    for (std::size_t i = 0; i < mTypes.size(); ++i) {
        if (mPositionMode != MAGIC_CHANGE_EMITTER_AND_PARTICLES && !mTemplate->types[i].attached) continue;
        for (Particle& p : mTypes[i].particles) {
            p.x += dx;
            p.y += dy;
        }
    }
    // Only the first move since the last Update records the start. Moves from 0 to 10 and then to
    // 30 give one path from 0 to 30 for the next particles.
    if (mPositionMode == MAGIC_CHANGE_EMITTER_ONLY && !mMovePending) {
        mMoveFromX = mX;
        mMoveFromY = mY;
        mMovePending = true;
    }
    mX = x;
    mY = y;
}

bool Emitter::Update(double milliseconds) {
    if (mEnded) return false;
    // Written as a negation so that NaN becomes 0 too.
    if (!(milliseconds > 0)) milliseconds = 0;
    milliseconds = std::min(milliseconds, kMaxUpdateMs);
    const double total = milliseconds / 1000.0;
    const double step = mTemplate->step / 1000.0;
    const float fromX = mMovePending ? mMoveFromX : mX;
    const float fromY = mMovePending ? mMoveFromY : mY;
    double done = 0;
    while (done < total) {
        const double h = std::min(step, total - done);
        // The part of the emitter's path this step covers: 25 ms in steps of 10 ms gives 0 to 0.4,
        // 0.4 to 0.8 and 0.8 to 1.
        const float a = static_cast<float>(done / total);
        const float b = static_cast<float>((done + h) / total);
        Step(h, fromX + (mX - fromX) * a, fromY + (mY - fromY) * a, fromX + (mX - fromX) * b,
             fromY + (mY - fromY) * b);
        done += h;
    }
    // An update of zero length emits nothing, so the pending path waits for the next one.
    if (total > 0) mMovePending = false;
    const bool timelineDone = mLoopMode == MAGIC_NOLOOP && mTime >= mTemplate->duration;
    // The emitter lives on until its last particle is gone. In the looping modes only an interrupt
    // can end it.
    if ((timelineDone || mInterrupt) && ParticleCount() == 0) mEnded = true;
    return !mEnded;
}

void Emitter::Step(double seconds, float fromX, float fromY, float toX, float toY) {
    const EmitterTemplate& source = *mTemplate;
    for (std::size_t i = 0; i < mTypes.size(); ++i) {
        const ParticleType& type = source.types[i];
        std::vector<Particle>& particles = mTypes[i].particles;
        const auto h = static_cast<float>(seconds);
        // Held at 0 so that strong drag stops a particle instead of reversing it: drag 30 over
        // 0.05 s would give -0.5.
        const float keep = std::max(0.0f, 1.0f - type.drag * h);
        std::size_t kept = 0;
        for (Particle& p : particles) {
            p.age += h;
            if (p.age >= p.life) continue;
            p.velocityX = (p.velocityX + type.gravityX * h) * keep;
            p.velocityY = (p.velocityY + type.gravityY * h) * keep;
            p.x += p.velocityX * h;
            p.y += p.velocityY * h;
            p.angle = std::fmod(p.angle + p.spin * h, 360.0f);
            // Closes the gaps left by dead particles without changing the order of the rest, which
            // is also their drawing order.
            particles[kept++] = p;
        }
        particles.resize(kept);
    }

    // The stretch [begin, end) of the timeline this step covers, and [interval1, wrapEnd) as
    // well when a loop starts again inside it.
    const double duration = source.duration;
    const double begin = mTime;
    double end = begin + seconds;
    bool wrapped = false;
    double wrapEnd = 0;
    if (mLoopMode == MAGIC_LOOP && end >= duration) {
        const double span = duration - source.interval1;
        wrapped = true;
        // With duration 3, interval1 1 and a step reaching 3.2, the time becomes 1.2. An empty
        // span would make fmod divide by zero, so it is handled apart.
        wrapEnd = span > 0 ? source.interval1 + std::fmod(end - duration, span) : source.interval1;
        end = duration;
        mTime = wrapEnd;
    } else if (mLoopMode == MAGIC_FOREVER) {
        end = std::min(end, duration);
        // The timeline rests at its end, where the final rate goes on emitting; the stretch is
        // then empty, so bursts do not repeat.
        mTime = end;
    } else {
        mTime = end;
        end = std::min(end, duration);
    }
    // Only emission stops here; the particles and the clock have already moved on.
    if (mInterrupt || (mLoopMode == MAGIC_NOLOOP && begin >= duration)) return;

    const auto crosses = [&](double at) {
        // Half-open stretches make a burst on the border of two steps fire once, in the later
        // step.
        return (at >= begin && at < end) || (wrapped && at >= source.interval1 && at < wrapEnd);
    };
    for (std::size_t i = 0; i < mTypes.size(); ++i) {
        const ParticleType& type = source.types[i];
        const float rate = type.rate.At(static_cast<float>(std::min(begin, duration) / duration));
        TypeState& state = mTypes[i];
        // Fractions carry over: 25 per second in steps of 0.01 s adds 0.25 each time and yields
        // one particle every fourth step.
        state.owed += static_cast<double>(rate) * seconds;
        // The small allowance keeps 1000 per second times 0.01 s from coming out as 9.
        auto count = static_cast<std::uint32_t>(std::min(state.owed + 1e-9, static_cast<double>(kMaxParticlesPerEmitter)));
        state.owed = std::max(0.0, state.owed - count);
        if (type.burst > 0 && crosses(type.burstAt)) count += type.burst;
        Emit(i, count, fromX, fromY, toX, toY);
    }
}

void Emitter::Emit(std::size_t typeIndex, std::uint32_t count, float fromX, float fromY, float toX, float toY) {
    const ParticleType& type = mTemplate->types[typeIndex];
    std::vector<Particle>& particles = mTypes[typeIndex].particles;
    // The inner min keeps the unsigned subtraction from wrapping. With a max of 100, 95 live
    // particles leave room for 5; what does not fit is dropped.
    count = std::min<std::uint32_t>(count, type.max - static_cast<std::uint32_t>(std::min<std::size_t>(particles.size(), type.max)));
    for (std::uint32_t n = 0; n < count; ++n) {
        // Spreads the new particles along the path: four of them land at 0.25, 0.5, 0.75 and 1.
        const float along = static_cast<float>(n + 1) / static_cast<float>(count);
        Particle p{};
        p.x = fromX + (toX - fromX) * along;
        p.y = fromY + (toY - fromY) * along;
        switch (type.area) {
            case SpawnArea::Point:
                break;
            case SpawnArea::Rect:
                p.x += (Random() - 0.5f) * type.areaWidth;
                p.y += (Random() - 0.5f) * type.areaHeight;
                break;
            case SpawnArea::Circle:
            case SpawnArea::Ring: {
                const float turn = Random() * 2 * kPi;
                // The square root spreads particles evenly over the disc; without it they would
                // crowd at the centre.
                const float radius = type.area == SpawnArea::Ring ? type.areaWidth : type.areaWidth * std::sqrt(Random());
                p.x += std::cos(turn) * radius;
                p.y += std::sin(turn) * radius;
                break;
            }
            case SpawnArea::Line:
                p.x += (Random() - 0.5f) * type.areaWidth;
                break;
            case SpawnArea::Count:
                break;
        }
        // The spread is the full angle around the direction: 90 with a spread of 40 gives 70 to
        // 110 degrees. The order of the random draws matters, since changing it alters what a
        // fixed seed produces.
        const float direction = (type.direction + (Random() - 0.5f) * type.spread) * kPi / 180;
        const float speed = Between(type.speed);
        p.velocityX = std::cos(direction) * speed;
        p.velocityY = std::sin(direction) * speed;
        p.life = Between(type.life);
        p.angle = Between(type.angle);
        p.spin = Between(type.spin);
        p.scale = Between(type.scale);
        particles.push_back(p);
    }
}

std::uint32_t Emitter::ParticleCount() const {
    std::size_t count = 0;
    for (const TypeState& type : mTypes) count += type.particles.size();
    return static_cast<std::uint32_t>(count);
}

void Emitter::Render(std::vector<RenderedList>& lists, std::vector<MAGIC_PARTICLE_VERTEXES>& vertexes) const {
    for (std::size_t i = 0; i < mTypes.size(); ++i) {
        const ParticleType& type = mTemplate->types[i];
        const std::vector<Particle>& particles = mTypes[i].particles;
        if (particles.empty()) continue;
        // Only the last list is compared, which preserves drawing order: atlases 1, 1, 2, 1 with
        // equal blending make three lists.
        if (lists.empty() || lists.back().textureId != type.atlas || lists.back().intense != type.intense) {
            lists.push_back({0, type.atlas, type.intense, static_cast<std::uint32_t>(vertexes.size())});
        }
        lists.back().count += static_cast<std::uint32_t>(particles.size());
        for (const Particle& p : particles) {
            const float life = p.age / p.life;
            const float half = type.size.At(life) * p.scale * 0.5f;
            const float turn = p.angle * kPi / 180;
            const float c = std::cos(turn) * half;
            const float s = std::sin(turn) * half;
            float red, green, blue, alpha;
            type.color.At(life, red, green, blue, alpha);
            alpha *= type.alpha.At(life);
            MAGIC_PARTICLE_VERTEXES v;
            // Corner offsets (-1, -1), (1, -1), (1, 1), (-1, 1) turned by the angle.
            v.x1 = p.x - c + s, v.y1 = p.y - s - c, v.u1 = type.u1, v.v1 = type.v1;
            v.x2 = p.x + c + s, v.y2 = p.y + s - c, v.u2 = type.u2, v.v2 = type.v1;
            v.x3 = p.x + c - s, v.y3 = p.y + s + c, v.u3 = type.u2, v.v3 = type.v2;
            v.x4 = p.x - c - s, v.y4 = p.y - s + c, v.u4 = type.u1, v.v4 = type.v2;
            v.color = PackColor(red, green, blue, alpha);
            vertexes.push_back(v);
        }
    }
}

}  // namespace magic
