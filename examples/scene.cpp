// The library's main job in one program: a settings record described by a parse table is
// read from a file, changed, written back with the writers, read again and compared; and a
// file with a mistake in it gives a message that names the file and the line.
//
//     zelparse_scene scene.cfg scene_broken.cfg [written.cfg]
#include <zelparse.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const int kMaxPoints = 16;
const int kMaxLayers = 8;

struct Layer {
    char name[32];
    int32_t opacity;  // percent
    uint8_t locked;
};

struct Scene {
    char title[64];
    double scale;
    uint8_t mode;  // an index into kModes
    uint8_t visible;
    int32_t colour;  // 0xRRGGBB
    uint32_t flags;  // kGrid, kSnap
    struct {
        int32_t x, y;
        int32_t width, height;
    } window;
    int32_t pointCount;
    int32_t points[kMaxPoints][2];
    int32_t layerCount;
    Layer layers[kMaxLayers];
};

const char* const kModes[] = {"slow", "fast", "auto", nullptr};
const uint32_t kGrid = 0x1;
const uint32_t kSnap = 0x2;
double kMinScale = 0.1, kMaxScale = 8.0, kDefaultScale = 1.0;

// points = { x y x y ... }: the function reads the block through its closing brace.
ParseResult ReadPoints(ParseObject* parser, void* record, ParseVar*) {
    Scene* scene = static_cast<Scene*>(record);
    scene->pointCount = 0;
    for (;;) {
        if (parser->SkipWhitespace() != Parse_OK) return Parse_Error_Unexpected_EOF;
        if (parser->PeekChar() == '}') {
            parser->ReadChar();
            return Parse_OK;
        }
        char x[16], y[16];
        parser->GetToken(x, sizeof x);
        if (parser->GetToken(y, sizeof y) != Parse_OK) return Parse_Error_Unexpected_EOF;
        if (scene->pointCount == kMaxPoints) return Parse_Error_Too_Large;
        scene->points[scene->pointCount][0] = std::atoi(x);
        scene->points[scene->pointCount][1] = std::atoi(y);
        ++scene->pointCount;
    }
}

// A layer: its own small table, into the next free layer of the record.
// clang-format off
ParseVar kLayerTable[] = {
    {"opacity", Parse_Type_Int, offsetof(Layer, opacity), 4, {0, 100}, {100}, {}, nullptr, nullptr, Parse_Flag_Default},
    {"locked", Parse_Type_Bool, offsetof(Layer, locked), 1},
    {},
};
// clang-format on

Scene* gReading = nullptr;  // the record the container function fills

// CONTAINER <name> = { ... }: the item's name is the layer's name.
ParseResult ReadLayer(ParseObject* parser, ParseVar*, const char* name) {
    if (gReading->layerCount == kMaxLayers) return Parse_Error_Too_Large;
    Layer* layer = &gReading->layers[gReading->layerCount++];
    std::snprintf(layer->name, sizeof layer->name, "%s", name ? name : "");
    return parser->Parse(kLayerTable, layer);
}

// clang-format off
ParseVar kWindowTable[] = {
    {"x", Parse_Type_Int, offsetof(Scene, window.x), 4},
    {"y", Parse_Type_Int, offsetof(Scene, window.y), 4},
    {"width", Parse_Type_Int, offsetof(Scene, window.width), 4, {1, 16384}, {}, {}, nullptr, nullptr, Parse_Flag_Required},
    {"height", Parse_Type_Int, offsetof(Scene, window.height), 4, {1, 16384}, {}, {}, nullptr, nullptr, Parse_Flag_Required},
    {},
};
// clang-format on

// clang-format off
ParseVar kSceneTable[] = {
    {"title", Parse_Type_String, offsetof(Scene, title), 0, {sizeof Scene::title}},
    {"scale", Parse_Type_Float, offsetof(Scene, scale), 8, {&kMinScale}, {&kMaxScale}, {&kDefaultScale}, nullptr,
     nullptr, Parse_Flag_Default},
    {"mode", Parse_Type_List, offsetof(Scene, mode), 1, {kModes}, {0}},
    {"visible", Parse_Type_Bool, offsetof(Scene, visible), 1, {0, 1}, {}, {}, nullptr, nullptr, Parse_Flag_Default},
    {"colour", Parse_Type_Hex, offsetof(Scene, colour), 4, {0, 0xFFFFFF}},
    {"grid", Parse_Type_Bit, offsetof(Scene, flags), 4, {int32_t(kGrid), 0}},
    {"snap", Parse_Type_Bit, offsetof(Scene, flags), 4, {int32_t(kSnap), 0}},
    {"window", Parse_Type_Table, 0, 0, {kWindowTable}},
    {"points", Parse_Type_Callback, 0, 0, {ReadPoints}, {}, {int32_t(Parse_Callback_Reads_Brace)}},
    {nullptr, Parse_Type_Container, 0, 0, {}, {}, {ReadLayer}},
    {},
};
// clang-format on

// Reads the file into the record; prints the message and returns false on an error.
bool ReadScene(const char* path, Scene* scene) {
    *scene = Scene{};
    ParseObject* parser = ParseOpenFile(path);
    if (!parser) {
        std::printf("cannot open %s (result %d)\n", path, ParseObject::sErrorCode);
        return false;
    }
    gReading = scene;
    ParseResult result = parser->Parse(kSceneTable, scene);
    gReading = nullptr;
    if (result != Parse_OK) {
        char message[1200];
        parser->GetErrorString(message, sizeof message);
        std::printf("%s\n", message);
    }
    ParseClose(parser);
    return result == Parse_OK;
}

bool WriteScene(const char* path, const Scene& scene) {
    ParseObject* out = ParseOpenWriteFile(path);
    if (!out) return false;
    out->WriteHeader("A scene of the demo viewer");
    out->WriteItem("title", scene.title);
    out->WriteItem("scale", scene.scale);
    out->WriteItem("mode", kModes[scene.mode]);
    out->WriteItemBool("visible", scene.visible != 0);
    // No item writer writes hexadecimal: the primitives do.
    out->Indent();
    out->WriteDataVa("colour = %06x", static_cast<unsigned>(scene.colour));
    out->WriteNewLine();
    out->WriteComment(" the two view flags share one word of the record");
    out->WriteItemBool("grid", (scene.flags & kGrid) != 0);
    out->WriteItemBool("snap", (scene.flags & kSnap) != 0);
    out->BeginSection("window");
    out->WriteItem("x", static_cast<int>(scene.window.x));
    out->WriteItem("y", static_cast<int>(scene.window.y));
    out->WriteItem("width", static_cast<int>(scene.window.width));
    out->WriteItem("height", static_cast<int>(scene.window.height));
    out->EndSection();
    out->BeginWriteItem("points");
    for (int i = 0; i < scene.pointCount; ++i) {
        out->Indent();
        out->WriteDataVa("%d %d", static_cast<int>(scene.points[i][0]), static_cast<int>(scene.points[i][1]));
        if (i + 1 < scene.pointCount) out->WriteNewLine();
    }
    out->EndWriteItem();
    for (int i = 0; i < scene.layerCount; ++i) {
        out->BeginContainer(scene.layers[i].name);
        out->WriteItem("opacity", static_cast<int>(scene.layers[i].opacity));
        out->WriteItemBool("locked", scene.layers[i].locked != 0);
        out->EndContainer();
    }
    return ParseClose(out) == Parse_OK;  // a failed write removes the file
}

void PrintScene(const Scene& scene) {
    std::printf("  title    %s\n  scale    %g\n  mode     %s\n  visible  %s\n  colour   #%06x\n", scene.title,
                scene.scale, kModes[scene.mode], scene.visible ? "yes" : "no",
                static_cast<unsigned>(scene.colour));
    std::printf("  grid     %s\n  snap     %s\n", scene.flags & kGrid ? "on" : "off",
                scene.flags & kSnap ? "on" : "off");
    std::printf("  window   %d,%d %dx%d\n  points  ", scene.window.x, scene.window.y, scene.window.width,
                scene.window.height);
    for (int i = 0; i < scene.pointCount; ++i)
        std::printf(" (%d,%d)", scene.points[i][0], scene.points[i][1]);
    std::printf("\n");
    for (int i = 0; i < scene.layerCount; ++i)
        std::printf("  layer    %s: opacity %d%%%s\n", scene.layers[i].name, scene.layers[i].opacity,
                    scene.layers[i].locked ? ", locked" : "");
}

bool SameScene(const Scene& a, const Scene& b) {
    if (std::strcmp(a.title, b.title) != 0 || a.scale != b.scale || a.mode != b.mode ||
        a.visible != b.visible || a.colour != b.colour || a.flags != b.flags ||
        std::memcmp(&a.window, &b.window, sizeof a.window) != 0 || a.pointCount != b.pointCount ||
        a.layerCount != b.layerCount)
        return false;
    if (std::memcmp(a.points, b.points, sizeof a.points[0] * static_cast<size_t>(a.pointCount)) != 0)
        return false;
    for (int i = 0; i < a.layerCount; ++i)
        if (std::strcmp(a.layers[i].name, b.layers[i].name) != 0 ||
            a.layers[i].opacity != b.layers[i].opacity || a.layers[i].locked != b.layers[i].locked)
            return false;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::printf("usage: %s scene.cfg scene_broken.cfg [written.cfg]\n", argv[0]);
        return 2;
    }
    const char* written = argc > 3 ? argv[3] : "scene-written.cfg";

    Scene scene;
    std::printf("read %s:\n", argv[1]);
    if (!ReadScene(argv[1], &scene)) return 1;
    PrintScene(scene);

    // Change a few values, then write the record out and read it back.
    std::snprintf(scene.title, sizeof scene.title, "%s", "Harbour at night");
    scene.scale = 2.5;
    scene.mode = 2;
    scene.flags ^= kSnap;
    scene.window.width = 1920;
    scene.window.height = 1080;
    scene.layers[0].opacity = 35;
    std::printf("changed and written to %s\n", written);
    if (!WriteScene(written, scene)) {
        std::printf("could not write %s\n", written);
        return 1;
    }
    Scene again;
    std::printf("read %s again:\n", written);
    if (!ReadScene(written, &again)) return 1;
    PrintScene(again);
    if (!SameScene(scene, again)) {
        std::printf("the record read back differs from the one written\n");
        return 1;
    }
    std::printf("the record read back is the one written\n");

    std::printf("read %s:\n  ", argv[2]);
    Scene broken;
    if (ReadScene(argv[2], &broken)) {
        std::printf("the broken file read without an error\n");
        return 1;
    }
    return 0;
}
