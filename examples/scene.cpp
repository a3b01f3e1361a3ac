// The library's main job in one program: a settings record described by typed parse tables
// (zeltable.h) is read from a file, changed, written back by the same tables with WriteRecord,
// read again and compared; and a file with a mistake in it gives a message that points at it:
// the file, the line and the column, the item and what is wrong with its value. The repeated
// label sections go into an array of the record through ZELPARSE_ARRAY; the points and the
// layers, in forms of their own, through the program's functions.
//
//     zelparse_scene scene.cfg scene_broken.cfg [written.cfg]
#include <zeltable.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const int kMaxPoints = 16;
const int kMaxLayers = 8;
const int kMaxLabels = 4;

struct Layer {
    char name[32];
    int32_t opacity;  // percent
    bool locked;
};

struct Label {
    char text[48];
    int32_t x, y;
};

struct Scene {
    char title[64];
    double scale;
    uint8_t mode;  // an index into kModes
    bool visible;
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
    int32_t labelCount;
    Label labels[kMaxLabels];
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
ParseVar kLayerTable[] = {
    ZELPARSE_FIELD(Layer, opacity).Range(0, 100).Default(100),
    ZELPARSE_FIELD(Layer, locked),
    ZELPARSE_END,
};

Scene* gReading = nullptr;  // the record the container function fills

// CONTAINER <name> = { ... }: the item's name is the layer's name.
ParseResult ReadLayer(ParseObject* parser, ParseVar*, const char* name) {
    if (gReading->layerCount == kMaxLayers) return Parse_Error_Too_Large;
    Layer* layer = &gReading->layers[gReading->layerCount++];
    std::snprintf(layer->name, sizeof layer->name, "%s", name ? name : "");
    return parser->Parse(kLayerTable, layer);
}

// label = { ... }, each into the next label of the record.
ParseVar kLabelTable[] = {
    ZELPARSE_FIELD(Label, text).Required(),
    ZELPARSE_FIELD(Label, x),
    ZELPARSE_FIELD(Label, y),
    ZELPARSE_END,
};

ParseVar kWindowTable[] = {
    ZELPARSE_FIELD(Scene, window.x),
    ZELPARSE_FIELD(Scene, window.y),
    ZELPARSE_FIELD(Scene, window.width).Range(1, 16384).Required(),
    ZELPARSE_FIELD(Scene, window.height).Range(1, 16384).Required(),
    ZELPARSE_END,
};

ParseVar kSceneTable[] = {
    ZELPARSE_FIELD(Scene, title),
    ZELPARSE_FIELD(Scene, scale).Min(&kMinScale).Max(&kMaxScale).Default(&kDefaultScale),
    ZELPARSE_FIELD(Scene, mode).List(kModes),
    ZELPARSE_FIELD(Scene, visible).Default(true),
    ZELPARSE_FIELD(Scene, colour).Hex().Range(0, 0xFFFFFF),
    ZELPARSE_FIELD(Scene, flags).Bit(kGrid).Name("grid"),  // the two view flags share one member
    ZELPARSE_FIELD(Scene, flags).Bit(kSnap).Name("snap"),
    ZELPARSE_SECTION("window", kWindowTable),
    ZELPARSE_CALLBACK("points", ReadPoints).ReadsBrace(),
    ZELPARSE_ARRAY("label", Scene, labels, labelCount, kLabelTable),
    ZELPARSE_CONTAINER(nullptr, kLayerTable, ReadLayer),  // the containers no other entry takes
    ZELPARSE_END,
};

// Reads the file into the record; prints the message and returns false on an error.
bool ReadScene(const char* path, Scene* scene) {
    *scene = Scene{};
    ParseObject* parser = ParseOpenFile(path);
    if (!parser) {
        std::printf("cannot open %s: %s\n", path, ParseOpenFailureText());
        return false;
    }
    gReading = scene;
    ParseResult result = parser->Parse(kSceneTable, scene);
    gReading = nullptr;
    if (result != Parse_OK) {
        // FILE:LINE:COLUMN: and what is wrong, as compilers write it.
        char message[1200];
        parser->GetErrorDetail(message, sizeof message);
        std::printf("%s\n", message);
    }
    ParseClose(parser);
    return result == Parse_OK;
}

// What WriteRecord leaves to the program, the entries only its own functions read: the points,
// and a container for each layer, written with the layer's table. The rest, the labels, goes
// on to zelparse::WriteTyped.
bool WriteSceneParts(ParseObject* out, const void* record, const ParseVar* entry) {
    const Scene* scene = static_cast<const Scene*>(record);
    if (entry->type == Parse_Type_Callback && entry->data1.proc == ReadPoints) {
        out->BeginWriteItem("points");
        for (int i = 0; i < scene->pointCount; ++i) {
            out->Indent();
            out->WriteDataVa("%d %d", static_cast<int>(scene->points[i][0]),
                             static_cast<int>(scene->points[i][1]));
            if (i + 1 < scene->pointCount) out->WriteNewLine();
        }
        return out->EndWriteItem();
    }
    if (entry->type != Parse_Type_Container) return zelparse::WriteTyped(out, record, entry);
    for (int i = 0; i < scene->layerCount; ++i) {
        out->BeginContainer(scene->layers[i].name);
        out->WriteRecord(kLayerTable, &scene->layers[i]);
        out->EndContainer();
    }
    return true;  // a failed write is the object's result, and ends the record
}

bool WriteScene(const char* path, const Scene& scene) {
    ParseObject* out = ParseOpenWriteFile(path);
    if (!out) return false;
    out->WriteHeader("A scene of the demo viewer");
    out->WriteRecord(kSceneTable, &scene, WriteSceneParts);
    return ParseClose(out) == Parse_OK;  // a failed write leaves the old file as it was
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
    for (int i = 0; i < scene.labelCount; ++i)
        std::printf("  label    %s at %d,%d\n", scene.labels[i].text, scene.labels[i].x, scene.labels[i].y);
    for (int i = 0; i < scene.layerCount; ++i)
        std::printf("  layer    %s: opacity %d%%%s\n", scene.layers[i].name, scene.layers[i].opacity,
                    scene.layers[i].locked ? ", locked" : "");
}

bool SameScene(const Scene& a, const Scene& b) {
    if (std::strcmp(a.title, b.title) != 0 || a.scale != b.scale || a.mode != b.mode ||
        a.visible != b.visible || a.colour != b.colour || a.flags != b.flags ||
        std::memcmp(&a.window, &b.window, sizeof a.window) != 0 || a.pointCount != b.pointCount ||
        a.layerCount != b.layerCount || a.labelCount != b.labelCount)
        return false;
    if (std::memcmp(a.points, b.points, sizeof a.points[0] * static_cast<size_t>(a.pointCount)) != 0)
        return false;
    for (int i = 0; i < a.labelCount; ++i)
        if (std::strcmp(a.labels[i].text, b.labels[i].text) != 0 || a.labels[i].x != b.labels[i].x ||
            a.labels[i].y != b.labels[i].y)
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
    if (scene.labelCount < kMaxLabels) scene.labels[scene.labelCount++] = {"Night watch", 400, 300};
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
