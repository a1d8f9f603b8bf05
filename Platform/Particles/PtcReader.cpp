/*
 * Turns the bytes of an XML document into a ParticleFile, or into an error text with a line
 * number. ReadParticleFile checks the raw bytes, lets tinyxml2 build the element tree and hands
 * the root to a Reader, whose ReadFolder calls itself for nested folders and ReadEmitter for
 * emitters, which in turn calls ReadType. These use small attribute readers that leave the
 * target's default in place when the attribute is absent. All of them share one error string, and
 * an empty string means that reading may go on. Document order matters: an emitter can refer only
 * to atlases declared before it.
 */
#include "Platform/Particles/PtcReader.h"

#include <tinyxml2.h>

#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string_view>

namespace magic {

namespace {

using tinyxml2::XMLElement;

// Collects the first fault; every check after it is a no-op so one pass reads the whole file.
class Reader {
public:
    // The string belongs to the caller and must be empty here, since any text in it makes the
    // reader count as failed from the start.
    explicit Reader(std::string& error) : mError(error) {}

    bool Ok() const { return mError.empty(); }

    void Fail(const XMLElement* element, const std::string& text) {
        // Later faults are often only consequences of the first, so the first text is kept.
        if (!Ok()) return;
        mError = "line " + std::to_string(element ? element->GetLineNum() : 0) + ": " + text;
    }

    void FailValue(const XMLElement* element, const char* attribute, const char* value, const char* why) {
        Fail(element, std::string("<") + element->Name() + "> " + attribute + "=\"" + value + "\": " + why);
    }

    static std::string_view Trim(std::string_view text) {
        while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
        while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
        return text;
    }
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    // A number in the C locale, whole text used, finite, within [low, high].
    bool ParseFloat(std::string_view text, float low, float high, float& out) {
        // std::from_chars skips no leading white space and takes no plus sign, so both are removed
        // first.
        text = Trim(text);
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        float value = 0;
        const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        // Comparing the end pointer refuses trailing text: "12px" stops at 'p' and fails instead
        // of reading as 12.
        if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
        // std::from_chars also reads "inf" and "nan". A NaN would slip through both range
        // comparisons, as they are false for it, so finiteness is tested separately. The target is
        // written only after every test has passed.
        if (!std::isfinite(value) || value < low || value > high) return false;
        out = value;
        return true;
    }

    // Splits on spaces and commas into at most maxParts words.
    static bool Split(std::string_view text, std::vector<std::string_view>& parts, std::size_t maxParts) {
        // Runs of separators count as one, so "1, 2" gives two words. The words are views into the
        // text, which has to outlive them.
        const auto separator = [](char c) { return IsSpace(c) || c == ','; };
        parts.clear();
        std::size_t i = 0;
        while (i < text.size()) {
            while (i < text.size() && separator(text[i])) ++i;
            if (i >= text.size()) break;
            std::size_t end = i;
            while (end < text.size() && !separator(text[end])) ++end;
            // This is reached only when a further word exists, so trailing separators after the
            // last allowed word do no harm. Text without any word returns true with no parts,
            // which is why callers test for that themselves.
            if (parts.size() == maxParts) return false;
            parts.push_back(text.substr(i, end - i));
            i = end;
        }
        return true;
    }

    void Number(const XMLElement* e, const char* name, float low, float high, float& out) {
        const char* text = e->Attribute(name);
        // A missing attribute is no fault: the default the caller put in the target stands.
        if (!text || !Ok()) return;
        if (!ParseFloat(text, low, high, out)) FailValue(e, name, text, Limits(low, high).c_str());
    }

    void Number(const XMLElement* e, const char* name, double low, double high, double& out) {
        // Parsing is left to the float overload, so the target starts from its default and comes
        // back with float precision.
        float value = static_cast<float>(out);
        Number(e, name, static_cast<float>(low), static_cast<float>(high), value);
        out = value;
    }

    void Count(const XMLElement* e, const char* name, std::uint32_t low, std::uint32_t high, std::uint32_t& out) {
        const char* text = e->Attribute(name);
        if (!text || !Ok()) return;
        std::uint32_t value = 0;
        const std::string_view view = Trim(text);
        // For an unsigned type std::from_chars accepts no sign, so "-1" fails instead of wrapping
        // to a huge number, and "+5" fails too. A value such as 5000000000 sets an out-of-range
        // error.
        const auto result = std::from_chars(view.data(), view.data() + view.size(), value);
        if (view.empty() || result.ec != std::errc() || result.ptr != view.data() + view.size() || value < low || value > high) {
            FailValue(e, name, text, ("a whole number from " + std::to_string(low) + " to " + std::to_string(high)).c_str());
            return;
        }
        out = value;
    }

    void Flag(const XMLElement* e, const char* name, bool& out) {
        const char* text = e->Attribute(name);
        if (!text || !Ok()) return;
        // The text is compared exactly, without trimming, so " 1" and "true" are refused.
        if (std::strcmp(text, "0") == 0) out = false;
        else if (std::strcmp(text, "1") == 0) out = true;
        else FailValue(e, name, text, "0 or 1");
    }

    // "low high" or one value for both.
    void RangeValue(const XMLElement* e, const char* name, float low, float high, Range& out) {
        const char* text = e->Attribute(name);
        if (!text || !Ok()) return;
        std::vector<std::string_view> parts;
        Range range;
        bool ok = Split(text, parts, 2) && !parts.empty() && ParseFloat(parts[0], low, high, range.low);
        // Copying low first covers the single value: "2" gives 2 to 2, "2 5" gives 2 to 5, and "5
        // 2" fails the order test below.
        range.high = range.low;
        if (ok && parts.size() == 2) ok = ParseFloat(parts[1], low, high, range.high) && range.high >= range.low;
        if (!ok) {
            FailValue(e, name, text, ("one value or \"low high\" (low <= high) within " + Limits(low, high)).c_str());
            return;
        }
        out = range;
    }

    // "v" or "t:v t:v ..." with times ascending in [0, 1].
    void CurveValue(const XMLElement* e, const char* name, float low, float high, Curve& out) {
        const char* text = e->Attribute(name);
        if (!text || !Ok()) return;
        std::vector<std::string_view> parts;
        Curve curve;
        bool ok = Split(text, parts, kMaxCurveKeys) && !parts.empty();
        for (std::size_t i = 0; ok && i < parts.size(); ++i) {
            Curve::Key key{0, 0};
            const std::size_t colon = parts[i].find(':');
            if (colon == std::string_view::npos) {
                // A bare value is accepted only when it stands alone. It becomes one key at time
                // 0, which Curve::At then holds for all times, so "5" is a constant 5.
                ok = parts.size() == 1 && ParseFloat(parts[i], low, high, key.value);
            } else {
                // Equal times are allowed on purpose of the >= test: "0:1 0.5:1 0.5:0 1:0" holds 1
                // for the first half and then drops to 0 at once. Descending times fail, because
                // the look-up in Curve::At relies on the order.
                ok = ParseFloat(parts[i].substr(0, colon), 0, 1, key.time) &&
                     ParseFloat(parts[i].substr(colon + 1), low, high, key.value) &&
                     (curve.keys.empty() || key.time >= curve.keys.back().time);
            }
            if (ok) curve.keys.push_back(key);
        }
        if (!ok) {
            FailValue(e, name, text, ("a value or up to " + std::to_string(kMaxCurveKeys) +
                                      " keys \"time:value\" with ascending times in [0, 1] and values within " + Limits(low, high)).c_str());
            return;
        }
        // The whole default curve is replaced, not extended. At least one key is present here,
        // which Curve::At needs.
        out = std::move(curve);
    }

    static bool ParseColor(std::string_view text, ColorCurve::Key& key) {
        // The lengths count the '#': six digits make 7 characters, eight make 9.
        if (text.size() != 7 && text.size() != 9) return false;
        if (text[0] != '#') return false;
        std::uint32_t value = 0;
        const auto result = std::from_chars(text.data() + 1, text.data() + text.size(), value, 16);
        if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return false;
        // Six digits carry no alpha, so the top byte is filled in as opaque. "#FF8000" becomes
        // 0xFFFF8000: alpha 1, red 1, green 128/255 or about 0.5, and blue 0.
        if (text.size() == 7) value |= 0xFF000000u;
        key.alpha = static_cast<float>((value >> 24) & 0xFF) / 255.0f;
        key.red = static_cast<float>((value >> 16) & 0xFF) / 255.0f;
        key.green = static_cast<float>((value >> 8) & 0xFF) / 255.0f;
        key.blue = static_cast<float>(value & 0xFF) / 255.0f;
        return true;
    }

    // "#AARRGGBB" / "#RRGGBB", or keys "t:#AARRGGBB ...".
    void ColorValue(const XMLElement* e, const char* name, ColorCurve& out) {
        const char* text = e->Attribute(name);
        if (!text || !Ok()) return;
        std::vector<std::string_view> parts;
        ColorCurve curve;
        bool ok = Split(text, parts, kMaxCurveKeys) && !parts.empty();
        for (std::size_t i = 0; ok && i < parts.size(); ++i) {
            ColorCurve::Key key{};
            const std::size_t colon = parts[i].find(':');
            if (colon == std::string_view::npos) {
                // As in CurveValue, a colour without a time must be the only one, and it sits at
                // time 0.
                ok = parts.size() == 1 && ParseColor(parts[i], key);
            } else {
                ok = ParseFloat(parts[i].substr(0, colon), 0, 1, key.time) && ParseColor(parts[i].substr(colon + 1), key) &&
                     (curve.keys.empty() || key.time >= curve.keys.back().time);
            }
            if (ok) curve.keys.push_back(key);
        }
        if (!ok) {
            FailValue(e, name, text, "a colour \"#AARRGGBB\" or \"#RRGGBB\", or keys \"time:#AARRGGBB\" with ascending times in [0, 1]");
            return;
        }
        out = std::move(curve);
    }

    // Printable ASCII without path separators; "." and ".." are no names.
    void Name(const XMLElement* e, const char* attribute, std::string& out, bool required) {
        if (!Ok()) return;
        const char* text = e->Attribute(attribute);
        if (!text) {
            // The flag concerns absence only: an attribute that is present but empty fails the
            // check below even where the name is optional.
            if (required) Fail(e, std::string("<") + e->Name() + "> needs the attribute " + attribute);
            return;
        }
        const std::string_view view(text);
        // Magic_SetCurrentFolder gives "" and ".." meanings of their own, so an item with such a
        // name could not be selected by it.
        bool ok = !view.empty() && view.size() <= kMaxNameLength && view != "." && view != "..";
        // Bytes above 0x7F fail whether char is signed or not: as negative values they miss the
        // lower bound, as positive ones the upper.
        for (const char c : view) ok = ok && c >= 0x20 && c < 0x7F && c != '/' && c != '\\';
        if (!ok) {
            FailValue(e, attribute, text, ("1 to " + std::to_string(kMaxNameLength) + " printable ASCII characters, no '/' or '\\', not \".\" or \"..\"").c_str());
            return;
        }
        out = text;
    }

    // A relative path of names as above, parts joined by '/'.
    void AtlasFile(const XMLElement* e, std::string& out) {
        if (!Ok()) return;
        const char* text = e->Attribute("file");
        if (!text) {
            Fail(e, "<Atlas> needs the attribute file");
            return;
        }
        const std::string_view view(text);
        bool ok = !view.empty() && view.size() <= kMaxNameLength && view.front() != '/';
        std::size_t start = 0;
        // The <= lets the loop look once more after a trailing slash: for "a/" the second part
        // starts at index 2, is empty and fails. For "a/b.png" start ends past the size and the
        // loop stops.
        while (ok && start <= view.size()) {
            std::size_t end = view.find('/', start);
            if (end == std::string_view::npos) end = view.size();
            const std::string_view part = view.substr(start, end - start);
            ok = !part.empty() && part != "." && part != "..";
            // Unlike in Name, the space is refused here as well. The length limit above covers the
            // whole path, not each part.
            for (const char c : part) ok = ok && c > 0x20 && c < 0x7F && c != '\\';
            start = end + 1;
        }
        if (!ok) {
            FailValue(e, "file", text, "a relative path of printable ASCII names without spaces, \".\" or \"..\"");
            return;
        }
        out = text;
    }

    void Unknown(const XMLElement* e, std::initializer_list<const char*> known) {
        // A misspelt attribute would otherwise leave a default in force without a word. Any
        // attribute newly read by the code must therefore be added to the list its caller passes.
        for (const tinyxml2::XMLAttribute* a = e->FirstAttribute(); a && Ok(); a = a->Next()) {
            bool found = false;
            for (const char* name : known) found = found || std::strcmp(name, a->Name()) == 0;
            if (!found) Fail(e, std::string("<") + e->Name() + "> has no attribute " + a->Name());
        }
    }

    void ReadType(const XMLElement* e, std::size_t atlasCount, ParticleType& type) {
        Unknown(e, {"name", "atlas", "rect", "intense", "attached", "rate", "burst", "burst_at", "max", "life", "area",
                    "speed", "direction", "spread", "gravity", "drag", "size", "scale", "angle", "spin", "color", "alpha"});
        Name(e, "name", type.name, false);
        // This must come before the next check, where atlasCount - 1 would wrap for zero and admit
        // any index.
        if (atlasCount == 0) {
            Fail(e, "<Type> needs an <Atlas> declared before its emitter");
            return;
        }
        Count(e, "atlas", 0, static_cast<std::uint32_t>(atlasCount - 1), type.atlas);
        if (const char* rect = e->Attribute("rect"); rect && Ok()) {
            std::vector<std::string_view> parts;
            float values[4] = {};
            bool ok = Split(rect, parts, 4) && parts.size() == 4;
            for (std::size_t i = 0; ok && i < 4; ++i) ok = ParseFloat(parts[i], 0, 1, values[i]);
            // The values are copied even after a fault, which does not matter because
            // ReadParticleFile then discards the whole file.
            if (!ok) FailValue(e, "rect", rect, "four numbers \"u1 v1 u2 v2\" within [0, 1]");
            type.u1 = values[0];
            type.v1 = values[1];
            type.u2 = values[2];
            type.v2 = values[3];
        }
        Flag(e, "intense", type.intense);
        Flag(e, "attached", type.attached);
        // Curves have no keys by default, yet evaluating one needs at least one key, so each gets
        // its default key before its attribute is read. Without a rate attribute the type emits 0
        // particles per second and depends on its burst.
        type.rate.keys = {{0, 0}};
        CurveValue(e, "rate", 0, 10000, type.rate);
        Count(e, "burst", 0, kMaxParticlesPerEmitter, type.burst);
        Number(e, "burst_at", 0.0f, static_cast<float>(kMaxDuration), type.burstAt);
        Count(e, "max", 1, kMaxParticlesPerEmitter, type.max);
        RangeValue(e, "life", 0.01f, 60, type.life);
        if (const char* area = e->Attribute("area"); area && Ok()) {
            std::vector<std::string_view> parts;
            static constexpr struct {
                const char* word;
                SpawnArea area;
                std::size_t sizes;
            } kAreas[] = {{"point", SpawnArea::Point, 0}, {"rect", SpawnArea::Rect, 2}, {"circle", SpawnArea::Circle, 1},
                          {"ring", SpawnArea::Ring, 1},   {"line", SpawnArea::Line, 1}};
            // A shape added to SpawnArea without a row in the table stops the build here.
            static_assert(std::size(kAreas) == static_cast<std::size_t>(SpawnArea::Count));
            bool ok = Split(area, parts, 3) && !parts.empty();
            bool found = false;
            for (const auto& row : kAreas) {
                // The test of ok comes first, so parts[0] is read only when there is a word.
                if (!ok || found || parts[0] != row.word) continue;
                found = true;
                type.area = row.area;
                // The shape's word counts as a part, so "rect 40 20" needs 3 and "circle 15" needs
                // 2; "circle 15 20" is refused.
                ok = parts.size() == row.sizes + 1;
                if (ok && row.sizes >= 1) ok = ParseFloat(parts[1], 0, 10000, type.areaWidth);
                // One size serves for both dimensions unless the shape has a second: "circle 15"
                // stores 15 and 15, while "rect 40 20" stores 40 and 20.
                type.areaHeight = type.areaWidth;
                if (ok && row.sizes == 2) ok = ParseFloat(parts[2], 0, 10000, type.areaHeight);
            }
            if (!ok || !found) FailValue(e, "area", area, "\"point\", \"rect W H\", \"circle R\", \"ring R\" or \"line W\" with sizes within [0, 10000]");
        }
        RangeValue(e, "speed", -10000, 10000, type.speed);
        Number(e, "direction", -3600.0f, 3600.0f, type.direction);
        Number(e, "spread", 0.0f, 360.0f, type.spread);
        if (const char* gravity = e->Attribute("gravity"); gravity && Ok()) {
            std::vector<std::string_view> parts;
            bool ok = Split(gravity, parts, 2) && parts.size() == 2 && ParseFloat(parts[0], -100000, 100000, type.gravityX) &&
                      ParseFloat(parts[1], -100000, 100000, type.gravityY);
            if (!ok) FailValue(e, "gravity", gravity, "two numbers \"x y\" within [-100000, 100000]");
        }
        Number(e, "drag", 0.0f, 100.0f, type.drag);
        // Without the attribute the edge is 16 units for the whole life. Colour and alpha below
        // start the same way, as opaque white and 1.
        type.size.keys = {{0, 16}};
        CurveValue(e, "size", 0, 4096, type.size);
        RangeValue(e, "scale", 0, 100, type.scale);
        RangeValue(e, "angle", -3600, 3600, type.angle);
        RangeValue(e, "spin", -100000, 100000, type.spin);
        type.color.keys = {{0, 1, 1, 1, 1}};
        ColorValue(e, "color", type.color);
        type.alpha.keys = {{0, 1}};
        CurveValue(e, "alpha", 0, 1, type.alpha);
    }

    void ReadEmitter(const XMLElement* e, std::size_t atlasCount, EmitterTemplate& emitter) {
        Unknown(e, {"name", "duration", "interval1", "step_ms", "interpolation", "seed"});
        Name(e, "name", emitter.name, true);
        Number(e, "duration", 0.001, kMaxDuration, emitter.duration);
        Number(e, "interval1", 0.0, kMaxInterval1, emitter.interval1);
        // This runs after both values are known, defaults included: interval1="2" without a
        // duration fails against the default of 1 second.
        if (Ok() && emitter.interval1 > emitter.duration) Fail(e, "<Emitter> interval1 lies past its duration");
        Number(e, "step_ms", 1.0, 1000.0, emitter.step);
        Flag(e, "interpolation", emitter.interpolation);
        // An FNV-1a hash of the name is the default seed, so an emitter without a seed attribute
        // gets the same one at each load, and renaming it changes the seed. The Count call below
        // must stay after the hash to let the attribute override it.
        emitter.seed = 2166136261u;
        for (const char c : emitter.name) emitter.seed = (emitter.seed ^ static_cast<unsigned char>(c)) * 16777619u;
        Count(e, "seed", 0, 0xFFFFFFFFu, emitter.seed);
        std::uint32_t particles = 0;
        // FirstChildElement and NextSiblingElement pass over text and XML comments, so only
        // elements are judged.
        for (const XMLElement* child = e->FirstChildElement(); child && Ok(); child = child->NextSiblingElement()) {
            if (std::strcmp(child->Name(), "Type") != 0) {
                Fail(child, std::string("<Emitter> holds only <Type>, not <") + child->Name() + ">");
                break;
            }
            if (emitter.types.size() == kMaxTypesPerEmitter) {
                Fail(child, "<Emitter> has more than " + std::to_string(kMaxTypesPerEmitter) + " types");
                break;
            }
            // The type is added first and filled in place. Nothing is appended to the vector
            // during ReadType, so the reference to its last element stays valid.
            emitter.types.emplace_back();
            ReadType(child, atlasCount, emitter.types.back());
            // A type without a max attribute counts with its default of 1000, so three such types
            // use up 3000 of the emitter's limit.
            particles += emitter.types.back().max;
            if (Ok() && particles > kMaxParticlesPerEmitter)
                Fail(child, "<Emitter> types' max add up to more than " + std::to_string(kMaxParticlesPerEmitter));
        }
        if (Ok() && emitter.types.empty()) Fail(e, "<Emitter> \"" + emitter.name + "\" has no <Type>");
    }

    // The folder at folderIndex must already be in file.folders, as children are linked to it by
    // that index. Depth is 0 for the root and bounds the recursion.
    void ReadFolder(const XMLElement* parentElement, std::int32_t folderIndex, std::size_t depth, ParticleFile& file) {
        for (const XMLElement* e = parentElement->FirstChildElement(); e && Ok(); e = e->NextSiblingElement()) {
            const std::string_view tag = e->Name();
            if (tag == "Atlas") {
                if (depth != 0) {
                    Fail(e, "<Atlas> belongs at the top of the file");
                } else if (file.atlases.size() == kMaxAtlases) {
                    Fail(e, "more than " + std::to_string(kMaxAtlases) + " atlases");
                } else {
                    Unknown(e, {"file"});
                    std::string name;
                    AtlasFile(e, name);
                    file.atlases.push_back(name);
                }
            } else if (tag == "Folder") {
                // The root counts as one level: if the limit were 4, folders could nest three deep
                // below it.
                if (depth + 1 >= kMaxFolderDepth) {
                    Fail(e, "folders nest deeper than " + std::to_string(kMaxFolderDepth));
                    break;
                }
                Unknown(e, {"name"});
                Folder folder;
                Name(e, "name", folder.name, true);
                folder.parent = folderIndex;
                // The check runs before the folder is added, so the newcomer is never compared
                // with itself.
                CheckUnique(e, file, folderIndex, folder.name, false);
                if (!Ok()) break;
                const auto index = static_cast<std::uint32_t>(file.folders.size());
                file.folders.push_back(std::move(folder));
                // The parent is looked up by index after the push_back, because that call may move
                // the folders in memory and would leave an earlier reference dangling.
                file.folders[static_cast<std::size_t>(folderIndex)].items.push_back({false, index});
                // The recursion comes last, since the children need this folder's final index as
                // their parent.
                ReadFolder(e, static_cast<std::int32_t>(index), depth + 1, file);
            } else if (tag == "Emitter") {
                if (file.emitters.size() == kMaxEmitters) {
                    Fail(e, "more than " + std::to_string(kMaxEmitters) + " emitters");
                    break;
                }
                auto emitter = std::make_shared<EmitterTemplate>();
                // The number of atlases read so far is passed, so an atlas further down the
                // document cannot be used by this emitter.
                ReadEmitter(e, file.atlases.size(), *emitter);
                CheckUnique(e, file, folderIndex, emitter->name, true);
                if (!Ok()) break;
                const auto index = static_cast<std::uint32_t>(file.emitters.size());
                // The pointer becomes one to a const template here and the local one is left
                // empty, so the name has to be checked before this line.
                file.emitters.push_back(std::move(emitter));
                file.folders[static_cast<std::size_t>(folderIndex)].items.push_back({true, index});
            } else {
                Fail(e, "unknown element <" + std::string(tag) + ">");
            }
        }
    }

    // One folder holds one item of a kind by a name, so a look-up by name is never ambiguous.
    void CheckUnique(const XMLElement* e, const ParticleFile& file, std::int32_t folderIndex, const std::string& name, bool emitter) {
        if (!Ok()) return;
        for (const FolderItem& item : file.folders[static_cast<std::size_t>(folderIndex)].items) {
            // An item's index counts into folders or emitters depending on its kind. Skipping the
            // other kind also makes sure that the look-up below uses the right list, and it lets a
            // folder and an emitter share a name.
            if (item.emitter != emitter) continue;
            const std::string& other = emitter ? file.emitters[item.index]->name : file.folders[item.index].name;
            if (other == name) Fail(e, std::string(emitter ? "emitter" : "folder") + " \"" + name + "\" appears twice in one folder");
        }
    }

private:
    static std::string Limits(float low, float high) {
        char text[96];
        // With %g the float 0.01f prints as 0.01 and not as 0.00999999978.
        std::snprintf(text, sizeof text, "a number within [%g, %g]", static_cast<double>(low), static_cast<double>(high));
        return text;
    }

    std::string& mError;
};

}  // namespace

// On success folders[0] is the root, even if the document holds no items. On failure the file is
// left empty and the error has a text.
bool ReadParticleFile(const void* data, std::size_t size, ParticleFile& file, std::string& error) {
    error.clear();
    file = ParticleFile{};
    if (!data || size == 0) {
        error = "empty file";
        return false;
    }
    if (size > kMaxFileBytes) {
        error = "file of " + std::to_string(size) + " bytes is larger than " + std::to_string(kMaxFileBytes);
        return false;
    }
    // The document may or may not end in the zero its reader appended.
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0 && bytes[size - 1] == '\0') --size;
    // The parser takes its input as zero-terminated text and would ignore whatever follows an
    // inner zero. Input made only of zeros has size 0 by now and is refused by Parse as an empty
    // document.
    if (std::memchr(bytes, '\0', size)) {
        error = "file holds a zero byte, which no text document does";
        return false;
    }
    // The tree lives only until this function returns, so the reader copies names and paths into
    // strings of the file.
    tinyxml2::XMLDocument document;
    if (document.Parse(bytes, size) != tinyxml2::XML_SUCCESS) {
        error = "line " + std::to_string(document.ErrorLineNum()) + ": malformed XML (" + document.ErrorName() + ")";
        return false;
    }
    const XMLElement* root = document.RootElement();
    Reader reader(error);
    if (!root || std::strcmp(root->Name(), "Particles") != 0) {
        reader.Fail(root, "the root element is not <Particles>");
        return false;
    }
    reader.Unknown(root, {"version", "name"});
    std::uint32_t version = 0;
    reader.Count(root, "version", 1, 1, version);
    // Count admits nothing but 1, so a version still at 0 means that the attribute is missing;
    // version="2" has already been reported by Count.
    if (reader.Ok() && version != 1) reader.Fail(root, "<Particles> needs version=\"1\"");
    reader.Name(root, "name", file.name, false);
    // The root has to exist before ReadFolder, which attaches top-level items to index 0. Its
    // parent stays at the default of -1.
    file.folders.push_back(Folder{});
    if (reader.Ok()) reader.ReadFolder(root, 0, 0, file);
    if (!reader.Ok()) {
        // Folders and emitters read before the fault are dropped, so a caller never sees half a
        // file.
        file = ParticleFile{};
        return false;
    }
    return true;
}

}  // namespace magic
