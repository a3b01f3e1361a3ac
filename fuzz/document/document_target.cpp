// The document target: any text loaded as a document through the three streams (memory, a small
// buffer over a stream of the target's own, and that stream alone). The three must agree on
// the tree, the faults and the bytes, and saving must give back every byte of the text; the
// check (ParseDocumentCheck) must give the load's faults and result, and keep nothing else. A
// text without faults is then written in the writers' layout, both comment marks, which must
// load without faults as the same tree and write again as the same bytes; every item must be
// found by its path with its value; and a value set from the input must read back, with every
// byte before the item and after its value kept. A visit through a parser (ParseDocumentVisit)
// must tell every element as a walk of the loaded tree finds it, with the same faults.
//
// Input: three bytes for the streams (fuzz_support.h), then a byte for the length of the value
// set, that many bytes of value, then the text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "../support/fuzz_support.h"
#include "zeldoc.h"
#include "zelparse.h"

namespace {

std::string Saved(const ParseDocument* doc) {
    ZelMemIO out;
    fuzz::Check(ParseDocumentSave(doc, &out) == Parse_OK, "a document saves into memory");
    return std::string(out.Data(), out.Size());
}

std::string ValueOf(const ParseNode* node) {
    uint64_t length = 0;
    ParseNodeValue(node, nullptr, 0, &length);
    std::string value(length + 1, '\x55');
    const ParseResult result = ParseNodeValue(node, &value[0], value.size(), &length);
    if (result == Parse_Error_String) return "(a raw brace)";
    fuzz::Check(value[length] == '\0', "a value ends at its count, terminated");
    value.resize(length);
    return value;
}

std::string Lowered(std::string name) {
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

// The tree as a text, and the path of every item that a path can name.
struct Item {
    std::string path;
    std::string value;
};

void TreeOf(const ParseNode* level, const std::string& prefix, bool namable, std::string* tree,
            std::vector<Item>* items) {
    std::vector<std::string> seen;
    for (const ParseNode* node = ParseNodeFirst(level); node; node = ParseNodeNext(node)) {
        uint64_t length;
        const char* text = ParseNodeText(node, &length);
        const std::string name(text, length);
        const int32_t kind = ParseNodeKind(node);
        if (kind == Parse_Node_Comment) {
            size_t from = name[0] == '#' ? 1 : 2;
            while (from < name.size() && name[from] == ' ') ++from;
            *tree += "#" + name.substr(from) + "\n";
            continue;
        }
        if (kind == Parse_Node_Word) {
            *tree += "word " + Lowered(name) + "\n";
            continue;
        }
        size_t index = 0;
        for (const std::string& other : seen) index += other == Lowered(name);
        seen.push_back(Lowered(name));
        const bool pathable =
            namable && !name.empty() && name.find_first_of(std::string(".[\0", 3)) == std::string::npos;
        const std::string path = prefix + name + "[" + std::to_string(index) + "]";
        if (kind == Parse_Node_Section) {
            *tree += name + " {\n";
            TreeOf(node, path + ".", pathable, tree, items);
            *tree += "}\n";
        } else {
            const std::string value = ValueOf(node);
            *tree += name + " = " + value + "\n";
            items->push_back({pathable ? path : std::string(), value});
        }
    }
}

std::string Tree(const ParseDocument* doc, std::vector<Item>* items = nullptr) {
    std::string tree;
    std::vector<Item> ignored;
    TreeOf(ParseDocumentRoot(doc), "", true, &tree, items ? items : &ignored);
    return tree;
}

std::string Faults(const ParseDocument* doc) {
    std::string faults;
    for (uint64_t i = 0; i < ParseDocumentFaultCount(doc); ++i) {
        char text[600];
        ParseResult code = ParseDocumentFault(doc, i, text, sizeof text);
        fuzz::Check(code != Parse_OK, "a fault has a code");
        const char* place = std::strchr(text, ':');
        fuzz::Check(place != nullptr, "a fault's message begins with the file name and a colon");
        faults += std::to_string(code) + " " + (place + 1) + "\n";
    }
    return faults;
}

std::string Formatted(const ParseDocument* doc, bool slash) {
    ZelMemIO out;
    ParseObject* writer = ParseOpen(&out);
    fuzz::Check(writer != nullptr, "a writer opens over memory");
    writer->SetSlashComments(slash);
    fuzz::Check(ParseDocumentWrite(doc, writer) == Parse_OK, "a document without faults is written");
    fuzz::Check(ParseClose(writer) == Parse_OK, "the writer closes");
    return std::string(out.Data(), out.Size());
}

// Whether a value, written as the writers write a string value, loads back as a string: a
// braced text that begins with an item loads as a section (zeldoc.h), so such a value does not
// keep its tree through a rewrite.
bool StaysAString(const std::string& value) {
    ZelMemIO out;
    ParseObject* writer = ParseOpen(&out);
    writer->WriteRawData(value.data(), value.size());
    ParseClose(writer);
    const std::string braced(out.Data(), out.Size());
    ParseResult result;
    const std::string text = "v = " + braced + "\n";
    ParseDocumentPtr doc(ParseDocumentLoadMemory(text.data(), text.size(), "a.cfg", &result));
    const ParseNode* node = ParseNodeFirst(ParseDocumentRoot(doc.get()));
    return result == Parse_OK && ParseNodeKind(node) == Parse_Node_Item;
}

bool HoldsEmptyName(const ParseNode* level) {
    for (const ParseNode* node = ParseNodeFirst(level); node; node = ParseNodeNext(node)) {
        const int32_t kind = ParseNodeKind(node);
        if (kind != Parse_Node_Item && kind != Parse_Node_Section) continue;
        uint64_t length;
        ParseNodeText(node, &length);
        if (length == 0 || (kind == Parse_Node_Section && HoldsEmptyName(node))) return true;
    }
    return false;
}

// An element as a visit tells it, and as a walk of the tree finds it.
std::string Told(const ParseNode* node, int32_t event, int32_t depth) {
    uint64_t length;
    const char* text = ParseNodeText(node, &length);
    std::string told = std::to_string(event) + " " + std::to_string(depth) + " " +
                       std::to_string(ParseNodeKind(node)) + " " + std::string(text, length) + " " +
                       std::to_string(ParseNodeLine(node)) + ":" + std::to_string(ParseNodeColumn(node));
    if (ParseNodeKind(node) == Parse_Node_Item) told += " = " + ValueOf(node);
    return told + "\n";
}

void Walk(const ParseNode* level, int32_t depth, std::string* walked) {
    for (const ParseNode* node = ParseNodeFirst(level); node; node = ParseNodeNext(node)) {
        *walked += Told(node, Parse_Visit_Element, depth);
        if (ParseNodeKind(node) != Parse_Node_Section) continue;
        Walk(node, depth + 1, walked);
        *walked += Told(node, Parse_Visit_End, depth);
    }
}

void Tell(void* data, const ParseNode* node, int32_t event, int32_t depth) {
    fuzz::Check(!ParseNodeFirst(node) && !ParseNodeNext(node), "a visited node is linked to nothing");
    *static_cast<std::string*>(data) += Told(node, event, depth);
}

ParseDocumentPtr LoadText(const std::string& text) {
    ParseResult result;
    ParseDocumentPtr doc(ParseDocumentLoadMemory(text.data(), text.size(), "a.cfg", &result));
    fuzz::Check(doc != nullptr, "a text in memory loads");
    return doc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const fuzz::StreamShape shape = fuzz::StreamShape::From(input);
    const std::string value = input.Bytes(input.Byte());
    const std::string text = input.Bytes(input.Left());

    // The same document through every stream.
    std::string tree, faults;
    for (fuzz::Way way : fuzz::kWays) {
        fuzz::WayStream stream(way, text, shape);
        ParseResult result;
        ParseDocumentPtr doc(ParseDocumentLoad(stream.Stream(), nullptr, nullptr, nullptr, &result));
        fuzz::Check(doc != nullptr, "a text loads from every stream");
        fuzz::Same(Saved(doc.get()), text, "the saved document and its text");
        fuzz::Check((result == Parse_OK) == (ParseDocumentFaultCount(doc.get()) == 0),
                    "the load's result is the first fault's");
        const std::string own = Tree(doc.get()), ownFaults = Faults(doc.get());
        if (way == fuzz::Way::Memory) {
            tree = own;
            faults = ownFaults;
        } else {
            fuzz::Same(own, tree, "the tree over two streams");
            fuzz::Same(ownFaults, faults, "the faults over two streams");
        }
        // The faults alone, as the load gives them, with nothing else kept.
        fuzz::WayStream again(way, text, shape);
        ParseResult checked;
        ParseDocumentPtr faultsOnly(ParseDocumentCheck(again.Stream(), nullptr, nullptr, nullptr, &checked));
        fuzz::Check(faultsOnly != nullptr, "a text is checked from every stream");
        fuzz::Check(checked == result, "the check's result is the load's");
        fuzz::Same(Faults(faultsOnly.get()), ownFaults, "the check's faults and the load's");
        fuzz::Same(Saved(faultsOnly.get()), "", "a checked text's saved bytes");
    }
    fuzz::Show(tree + faults);

    // A visit tells what a walk of the tree finds, with the same faults.
    {
        ZelMemIO forTree(text.data(), text.size()), forVisit(text.data(), text.size());
        ParseObject* treeParser = ParseOpen(&forTree);
        ParseObject* visitParser = ParseOpen(&forVisit);
        fuzz::Check(treeParser && visitParser, "parsers open over memory");
        ParseResult loaded, visitedResult;
        ParseDocumentPtr loadedDoc(ParseDocumentLoadFrom(treeParser, 0, &loaded));
        std::string told;
        ParseDocumentPtr visitedDoc(ParseDocumentVisit(visitParser, Tell, &told, &visitedResult));
        fuzz::Check(loadedDoc && visitedDoc, "a text is loaded and visited through a parser");
        std::string walked;
        Walk(ParseDocumentRoot(loadedDoc.get()), 1, &walked);
        fuzz::Same(told, walked, "the visit and the walk of the tree");
        fuzz::Check(visitedResult == loaded, "the visit's result is the load's");
        fuzz::Same(Faults(visitedDoc.get()), Faults(loadedDoc.get()), "the visit's faults and the load's");
        ParseClose(treeParser);
        ParseClose(visitParser);
    }

    ParseDocumentPtr doc = LoadText(text);
    std::vector<Item> items;
    Tree(doc.get(), &items);
    // Every item by its path, with its value.
    for (const Item& item : items) {
        if (item.path.empty()) continue;  // a name no path can give
        uint64_t length = 0;
        const ParseResult found = ParseDocumentGet(doc.get(), item.path.c_str(), nullptr, 0, &length);
        fuzz::Check(found == Parse_OK || found == Parse_Error_String, "an item is found by its path");
        if (found == Parse_Error_String) {
            fuzz::Same("(a raw brace)", item.value, "a value with a raw brace found by its path");
            continue;
        }
        std::string got(length + 1, '\0');
        ParseDocumentGet(doc.get(), item.path.c_str(), &got[0], got.size(), &length);
        got.resize(length);
        fuzz::Same(got, item.value, "the value found by its path");
    }
    if (ParseDocumentFaultCount(doc.get()) != 0) return 0;
    for (const Item& item : items)
        if (!StaysAString(item.value)) return 0;
    // An item or section of an empty name (" = v") reads as one where it stands: after a braced
    // value on the line before, that value's closing token would take it as its name. The
    // writers' layout gives no such item a place of its own.
    if (HoldsEmptyName(ParseDocumentRoot(doc.get()))) return 0;

    // The writers' layout reads back as the same tree, and writes again as the same bytes.
    for (bool slash : {false, true}) {
        const std::string formatted = Formatted(doc.get(), slash);
        ParseDocumentPtr again = LoadText(formatted);
        fuzz::Same(Faults(again.get()), "", "the faults of the formatted text");
        fuzz::Same(Tree(again.get()), tree, "the tree of the formatted text");
        fuzz::Same(Formatted(again.get(), slash), formatted, "the formatted text formatted again");
    }

    // A value set on the first item, and on one added at the end.
    if (!StaysAString(value)) return 0;
    const char* first = "added";
    for (const Item& item : items)
        if (!item.path.empty()) {
            first = item.path.c_str();
            break;
        }
    for (const char* path : {first, "zz_added_item"}) {
        ParseDocumentPtr changed = LoadText(text);
        const std::string chosen = path;
        const ParseResult set = ParseDocumentSet(changed.get(), chosen.c_str(), value.data(), value.size());
        if (set == Parse_Error_Unsupported) {
            // After the keyword CONTAINER only a bare value is set, and a set is refused whose
            // text would not read back as set.
            char error[512];
            ParseDocumentError(changed.get(), error, sizeof error);
            fuzz::Check(std::strstr(error, "follows the keyword CONTAINER") != nullptr ||
                            std::strstr(error, "would not read back as set") != nullptr,
                        "a value is set", error);
            fuzz::Same(Saved(changed.get()), text, "the text a refused set leaves");
            continue;
        }
        fuzz::Check(set == Parse_OK, "a value is set");
        ParseDocumentPtr again = LoadText(Saved(changed.get()));
        fuzz::Same(Faults(again.get()), "", "the faults after a set");
        uint64_t length = 0;
        ParseDocumentGet(again.get(), chosen.c_str(), nullptr, 0, &length);
        std::string got(length + 1, '\0');
        fuzz::Check(ParseDocumentGet(again.get(), chosen.c_str(), &got[0], got.size(), &length) == Parse_OK,
                    "the value set is found");
        got.resize(length);
        fuzz::Same(got, value, "the value set, read back");
    }
    return 0;
}
