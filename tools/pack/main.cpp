// arhunt-pack: makes model bundles and the generated models of the tests and the demo.
//
//   arhunt-pack bundle OUTPUT [--template NAME=FILE.glb]... [--audio NAME=FILE]... [--texture NAME=FILE]...
//   arhunt-pack model OUTPUT.glb [--name NAME] [--shape cube|sphere|cylinder|cone] [--size METRES] [--segments N]
//                    [--shader dissolve|alpha-blend|lit] [--color R,G,B,A] [--collider none|box|sphere]
//                    [--trigger] [--no-animator] [--event SECONDS:FUNCTION]... [--sound CLIP] [--particles]
//   arhunt-pack sound OUTPUT.wav [--frequency HZ] [--seconds S]
//   arhunt-pack models FOLDER [--glb]
//
// Every input of a bundle is decoded the way the runtime will decode it before it is packed.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "pack/bundle_writer.h"
#include "pack/click_sound.h"
#include "pack/model_set.h"
#include "pack/model_writer.h"
#include "pack/pack_error.h"
#include "runtime/assets/gltf_template.h"
#include "runtime/assets/texture.h"
#include "runtime/audio/audio_clip.h"

namespace {

using pack::PackError;

// The command line after Parse: two positional arguments and the options. A multimap is needed
// because options such as --event and --template may be repeated; equal keys keep the order in
// which they were given.
struct Arguments {
    std::string command;
    std::string output;
    std::multimap<std::string, std::string> options;  // "--x" -> value ("" for a flag)

    // Meant for options given once. Where a key repeats, find may return any of its values, which
    // is why --event is read with equal_range instead.
    std::string Get(const std::string& key, std::string fallback) const
    {
        auto it = options.find(key);
        return it == options.end() ? fallback : it->second;
    }
    bool Has(const std::string& key) const { return options.contains(key); }
};

// Splits the arguments without knowing which options belong to which command. A new option without
// a value must be added to `flags`, or it would swallow the argument after it.
Arguments Parse(int argc, char** argv)
{
    static const std::vector<std::string> flags{"--trigger", "--no-animator", "--particles", "--glb"};
    if (argc < 3) throw PackError("usage: arhunt-pack bundle|model|sound|models OUTPUT [options]");
    Arguments args{argv[1], argv[2], {}};
    for (int i = 3; i < argc; ++i) {
        const std::string key = argv[i];
        if (key.rfind("--", 0) != 0) throw PackError("unexpected argument " + key);
        if (std::find(flags.begin(), flags.end(), key) != flags.end()) {
            args.options.emplace(key, "");
        } else {
            if (i + 1 >= argc) throw PackError(key + " needs a value");
            // The value is taken as it stands, even if it starts with a dash, so negative numbers
            // work. The extra increment skips it in the loop.
            args.options.emplace(key, argv[++i]);
        }
    }
    return args;
}

float Number(const std::string& text, const std::string& what)
{
    try {
        std::size_t used = 0;
        const float value = std::stof(text, &used);
        // stof stops at the first character it cannot use: "0.3m" reads 3 of 4 characters and is
        // refused. Text that is no number at all or is out of range makes stof throw, and ends at
        // the same message below.
        if (used == text.size()) return value;
    } catch (const std::exception&) {
    }
    throw PackError(what + " must be a number, not " + text);
}

// Builds the model's description from the options, with a default for each one left out. Names of
// shapes, shaders and colliders are looked up and refused when unknown, so the spec holds only
// values that were recognised.
pack::ModelSpec ModelFromOptions(const Arguments& args)
{
    pack::ModelSpec spec;
    // Without --name the output decides: "out/coin.glb" makes a model named "coin".
    spec.name = args.Get("--name", std::filesystem::path(args.output).stem().string());
    const auto shape = pack::ParseShape(args.Get("--shape", "cube"));
    if (!shape) throw PackError("unknown shape " + args.Get("--shape", ""));
    spec.shape = *shape;
    spec.size = Number(args.Get("--size", "0.3"), "--size");
    // The cast drops any fraction before the range check, so 3.9 passes as 3 while 2.9 becomes 2
    // and is refused.
    spec.segments = static_cast<int>(Number(args.Get("--segments", "24"), "--segments"));
    if (spec.segments < 3 || spec.segments > 360) throw PackError("--segments must be from 3 to 360");
    static const std::map<std::string, pack::ShaderKind> shaders{
        {"dissolve", pack::ShaderKind::Dissolve}, {"alpha-blend", pack::ShaderKind::AlphaBlend}, {"lit", pack::ShaderKind::Lit}};
    const auto shader = shaders.find(args.Get("--shader", "lit"));
    if (shader == shaders.end()) throw PackError("unknown shader " + args.Get("--shader", ""));
    spec.shader = shader->second;
    static const std::map<std::string, pack::ColliderKind> colliders{
        {"none", pack::ColliderKind::None}, {"box", pack::ColliderKind::Box}, {"sphere", pack::ColliderKind::Sphere}};
    const auto collider = colliders.find(args.Get("--collider", "box"));
    if (collider == colliders.end()) throw PackError("unknown collider " + args.Get("--collider", ""));
    spec.collider = collider->second;
    if (args.Has("--color")) {
        const std::string text = args.Get("--color", "");
        float c[4];
        // sscanf returns how many numbers it converted, so "1,0,0" gives 3 and is refused for its
        // missing alpha.
        if (std::sscanf(text.c_str(), "%f,%f,%f,%f", &c[0], &c[1], &c[2], &c[3]) != 4)
            throw PackError("--color must be R,G,B,A, not " + text);
        spec.color = {c[0], c[1], c[2], c[3]};
    }
    spec.isTrigger = args.Has("--trigger");
    spec.animator = !args.Has("--no-animator");
    // Walks all --event options in the order of the command line, which is also their order in
    // clickEvents.
    auto [first, last] = args.options.equal_range("--event");
    for (auto it = first; it != last; ++it) {
        const auto colon = it->second.find(':');
        if (colon == std::string::npos) throw PackError("--event must be SECONDS:FUNCTION, not " + it->second);
        // Only the first colon splits: "0.5:Open" gives the time 0.5 and the function "Open", and
        // any further colon stays in the function's name.
        spec.clickEvents.push_back({Number(it->second.substr(0, colon), "--event time"), it->second.substr(colon + 1), {}});
    }
    spec.sound = args.Get("--sound", "");
    spec.particles = args.Has("--particles");
    return spec;
}

// NAME=FILE, decoded as the runtime would before it goes into the bundle.
pack::BundleAsset Input(const std::string& text, rt::AssetKind kind)
{
    const auto equals = text.find('=');
    // The first equals sign splits, so a path may contain one but an asset's name cannot. An empty
    // name is refused.
    if (equals == std::string::npos || equals == 0) throw PackError("an asset must be NAME=FILE, not " + text);
    pack::BundleAsset asset{text.substr(0, equals), kind, {}, pack::ReadFileBytes(text.substr(equals + 1))};
    // Folders are dropped from the entry name, so "a/coin.glb" and "b/coin.glb" cannot share a
    // bundle even under different asset names; WriteBundle refuses the second.
    asset.file = std::filesystem::path(text.substr(equals + 1)).filename().string();
    try {
        // The decoded results are thrown away, as only a failure matters here; the bytes are
        // packed unchanged. The catch puts the file's path before the decoder's message.
        if (kind == rt::AssetKind::Template) rt::ReadGltfTemplate(asset.bytes, asset.name);
        if (kind == rt::AssetKind::AudioClip) rt::AudioClip::Decode(asset.bytes, asset.name);
        if (kind == rt::AssetKind::Texture) rt::Texture::Decode(asset.bytes, asset.name);
    } catch (const std::exception& e) {
        throw PackError(text.substr(equals + 1) + ": " + e.what());
    }
    return asset;
}

// Carries out one command. Problems are thrown rather than returned, and main turns them into the
// exit code.
void Run(const Arguments& args)
{
    if (args.command == "bundle") {
        std::vector<pack::BundleAsset> assets;
        // A multimap is walked in key order, so audio comes before templates and templates before
        // textures, whatever the command line's order. Within one kind the given order stays, and
        // it decides the order of the manifest and the archive's entries.
        for (const auto& [key, value] : args.options) {
            if (key == "--template") assets.push_back(Input(value, rt::AssetKind::Template));
            else if (key == "--audio") assets.push_back(Input(value, rt::AssetKind::AudioClip));
            else if (key == "--texture") assets.push_back(Input(value, rt::AssetKind::Texture));
            else throw PackError("unknown option " + key + " for bundle");
        }
        if (assets.empty()) throw PackError("a bundle needs at least one asset");
        pack::WriteBundle(args.output, assets);
    } else if (args.command == "model") {
        pack::WriteFileBytes(args.output, pack::WriteModel(ModelFromOptions(args)));
    } else if (args.command == "sound") {
        // MakeClickSound is called below with its default format, WAV, so another extension would
        // misname the contents.
        if (std::filesystem::path(args.output).extension() != ".wav") throw PackError("clips are WAV files: " + args.output);
        pack::WriteFileBytes(args.output, pack::MakeClickSound(Number(args.Get("--frequency", "880"), "--frequency"),
                                                               Number(args.Get("--seconds", "0.3"), "--seconds")));
    } else if (args.command == "models") {
        for (const auto& spec : pack::ModelSet()) pack::WriteModelBundle(spec, args.output, args.Has("--glb"));
    } else {
        throw PackError("unknown command " + args.command);
    }
}

}  // namespace

// Parse runs inside the try as well, so a wrong command line is reported like a failed write: one
// line on stderr and exit code 1.
int main(int argc, char** argv)
{
    try {
        Run(Parse(argc, argv));
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "arhunt-pack: " << e.what() << "\n";
        return 1;
    }
}
