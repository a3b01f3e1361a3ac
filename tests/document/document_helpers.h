// What the document tests share: a document as a value, its bytes, and its tree as a text.
#ifndef ZELPARSE_DOCUMENT_HELPERS_H
#define ZELPARSE_DOCUMENT_HELPERS_H

#include <string>
#include <vector>

#include "zeldoc.h"

inline ParseDocumentPtr Load(const std::string& text, ParseResult* result = nullptr) {
    ParseResult ignored;
    return ParseDocumentPtr(
        ParseDocumentLoadMemory(text.data(), text.size(), "a.cfg", result ? result : &ignored));
}

inline std::string Saved(const ParseDocument* doc) {
    ZelMemIO out;
    ParseDocumentSave(doc, &out);
    return std::string(out.Data(), out.Size());
}

// The faults or the warnings of a document, each message whole.
inline std::vector<std::string> Notes(const ParseDocument* doc, uint64_t (*count)(const ParseDocument*),
                                      ParseResult (*get)(const ParseDocument*, uint64_t, char*, uint64_t)) {
    std::vector<std::string> notes;
    for (uint64_t i = 0; i < count(doc); ++i) {
        char text[2048];
        get(doc, i, text, sizeof text);
        notes.push_back(text);
    }
    return notes;
}

inline std::vector<std::string> Faults(const ParseDocument* doc) {
    return Notes(doc, ParseDocumentFaultCount, ParseDocumentFault);
}

inline std::vector<std::string> Warnings(const ParseDocument* doc) {
    return Notes(doc, ParseDocumentWarningCount, ParseDocumentWarning);
}

inline std::string NodeValue(const ParseNode* node) {
    uint64_t length = 0;
    ParseNodeValue(node, nullptr, 0, &length);
    std::string value(length + 1, '\0');
    ParseNodeValue(node, &value[0], value.size(), &length);
    value.resize(length);
    return value;
}

// The tree, one element a line: "path = value" (the value's bytes, control bytes as \xNN),
// "path {" for a section, "# text" for a comment (its text after the mark, without the spaces
// that begin it) and "word" for a bare word.
inline std::string Shown(const std::string& bytes) {
    std::string shown;
    for (unsigned char c : bytes) {
        if (c < 0x20 || c == '\\') {
            char escape[8];
            snprintf(escape, sizeof escape, "\\x%02x", c);
            shown += escape;
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

inline void TreeOf(const ParseNode* level, const std::string& prefix, std::string* tree) {
    for (const ParseNode* node = ParseNodeFirst(level); node; node = ParseNodeNext(node)) {
        uint64_t length;
        const char* text = ParseNodeText(node, &length);
        const std::string name(text, length);
        switch (ParseNodeKind(node)) {
        case Parse_Node_Item: *tree += prefix + name + " = " + Shown(NodeValue(node)) + "\n"; break;
        case Parse_Node_Section:
            *tree += prefix + name + " {\n";
            TreeOf(node, prefix + name + ".", tree);
            break;
        case Parse_Node_Comment: {
            size_t from = name[0] == '#' ? 1 : 2;
            while (from < name.size() && (name[from] == ' ' || name[from] == '\t')) ++from;
            *tree += prefix + "# " + Shown(name.substr(from)) + "\n";
            break;
        }
        default: {
            // The CONTAINER keyword in any mix of case is one word.
            std::string word = name;
            for (char& c : word)
                if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            *tree += prefix + (word == "CONTAINER" ? word : name) + "\n";
        }
        }
    }
}

inline std::string Tree(const ParseDocument* doc) {
    std::string tree;
    TreeOf(ParseDocumentRoot(doc), "", &tree);
    return tree;
}

#endif
