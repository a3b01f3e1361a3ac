// Saving: the document's bytes as they are, to a stream or atomically to a file, and the tree
// in the writers' layout.
#include <cstring>
#include <new>

#include "../format/bytes.h"
#include "../format/words.h"
#include "document.h"

namespace zelparse {

namespace {

void Append(std::string* out, const Span& span) {
    if (span.size) out->append(span.data, span.size);
}

void AppendNode(const ParseNode& node, std::string* out) {
    Append(out, Span{node.head, uint64_t{node.leadSize} + node.textSize + node.assignSize + node.valueSize});
    if (node.Kind() != Parse_Node_Section) return;
    const ParseSection& section = AsSection(node);
    for (const ParseNode* child = section.first; child; child = child->Next()) AppendNode(*child, out);
    Append(out, Span{section.end, uint64_t{section.tailSize} + section.closeSize});
}

bool WriteAll(ZelIO& stream, const std::string& bytes) {
    uint64_t done = 0;
    while (done < bytes.size()) {
        const int64_t wrote = stream.Write(bytes.data() + done, bytes.size() - done);
        if (wrote <= 0) return false;
        done += static_cast<uint64_t>(wrote);
    }
    return true;
}

// A comment's text after its own mark: after "#", or after "//" less one space before it
// when out writes "// ".
std::string CommentText(const ParseNode& comment, const ParseObject& out) {
    const Span text = comment.Text();
    uint64_t from = CommentMarkLength(text.data, text.size);
    const bool slash = (out.mFlags & Parse_Slash_Comments) != 0;
    if (slash && from < text.size && text.data[from] == ' ') ++from;
    return std::string(text.data + from, text.size - from);
}

// The end of a comment's first token, its mark with it.
uint64_t FirstTokenEnd(const Span& text) {
    uint64_t end = 0;
    while (end < text.size && ByteIs(static_cast<unsigned char>(text.data[end]), kTokenByte)) ++end;
    return end;
}

// Whether the comment's first token, its mark with it, holds a '{' or a backslash: with another
// mark, or a space after it, the reader would take them for a block or an escape.
bool SpecialInMark(const Span& text) {
    const uint64_t end = FirstTokenEnd(text);
    for (uint64_t i = 0; i < end; ++i)
        if (text.data[i] == '{' || text.data[i] == '\\') return true;
    return false;
}

void WriteComment(const ParseNode& comment, ParseObject& out) {
    const Span text = comment.Text();
    if (EndsInLoneBackslash(text)) {
        // The last element of the text: written as it is, and nothing after it.
        out.Indent();
        out.WriteData(text.Text().c_str());
    } else if (SpecialInMark(text)) {
        out.Indent();
        out.WriteData(text.Text().c_str());
        out.WriteNewLine();
    } else {
        out.WriteComment(CommentText(comment, out).c_str());
    }
}

// A reader takes the bytes EF BB BF at the very start of a text for a byte-order mark and drops
// them. A first element whose name begins with them (an item or a section: a comment begins
// with its mark, a container with its keyword) is written after a space, which the reader
// passes over as it does any blank before an item, when the stream stands at its start or
// cannot tell where it stands; after bytes of the caller's, or inside a section of the
// caller's (indented), the name is not first and is written as it is.
void GuardFirstBytes(const char* data, uint64_t size, ParseObject& out) {
    if (out.mDepth != 0 || size < kByteOrderMarkSize ||
        std::memcmp(data, kByteOrderMark, kByteOrderMarkSize) != 0)
        return;
    if (out.mIO && out.mIO->GetPosition() > 0) return;
    out.WriteData(' ');
}

void GuardFirstName(const ParseSection& root, ParseObject& out) {
    const ParseNode* first = root.first;
    if (!first || first->Kind() == Parse_Node_Comment) return;
    GuardFirstBytes(first->Text().data, first->Text().size, out);
}

bool WriteLevel(const ParseSection& level, ParseObject& out) {
    bool afterContainer = false;  // a CONTAINER keyword was written, and no item or section since
    for (const ParseNode* node = level.first; node; node = node->Next()) {
        const bool keyword = afterContainer;
        if (node->Kind() != Parse_Node_Comment) afterContainer = false;
        switch (node->Kind()) {
        case Parse_Node_Comment: WriteComment(*node, out); break;
        case Parse_Node_Word:
            if (node->Next() && node->Next()->Kind() == Parse_Node_Section && IsKeyword(node->Text())) {
                node = node->Next();
                out.BeginContainer(node->Text().Text().c_str());
                WriteLevel(AsSection(*node), out);
                out.EndContainer();
                break;
            }
            out.Indent();
            out.WriteToken(node->Text().Text().c_str());
            out.WriteNewLine();
            afterContainer = IsKeyword(node->Text());
            break;
        case Parse_Node_Section:
            out.BeginSection(node->Text().Text().c_str());
            WriteLevel(AsSection(*node), out);
            out.EndSection();
            break;
        default: {
            if (keyword) {
                // After the keyword a braced value is a section: the bare word the item's value
                // is stays bare, as it stands.
                out.Indent();
                out.WriteToken(node->Text().Text().c_str());
                out.WriteData(" = ");
                for (uint64_t i = 0; i < node->valueSize; ++i) out.WriteData(node->Value().data[i]);
                out.WriteNewLine();
                break;
            }
            std::string value;
            if (DecodeValue(*node, &value) != Parse_OK) {
                if (out.mResult == Parse_OK) out.SetResult(Parse_Error_Corrupt);
                return false;
            }
            // As Set writes a value, so that its braces read as a string wherever they stand.
            std::string written;
            if (StringValueText(value.data(), value.size(), &written) != Parse_OK) {
                if (out.mResult == Parse_OK) out.SetResult(Parse_Error_Memory);
                return false;
            }
            out.Indent();
            out.WriteToken(node->Text().Text().c_str());
            out.WriteData(" = ");
            for (const char c : written) out.WriteData(c);
            out.WriteNewLine();
        }
        }
        if (out.mResult != Parse_OK) return false;
    }
    return true;
}

}  // namespace

bool EndsInLoneBackslash(const Span& text) {
    uint64_t i = FirstTokenEnd(text);
    while (i < text.size) {
        if (text.data[i] != '\\') {
            ++i;
            continue;
        }
        if (i + 1 == text.size) return true;
        // The backslash and the character it escapes, a line end of two bytes whole.
        const int lineEnd = LineEndLength(text.data[i + 1], i + 2 < text.size ? text.data[i + 2] : -1);
        i += lineEnd == 2 ? 3 : 2;
    }
    return false;
}

void AppendBytes(const ParseDocument& doc, std::string* out) {
    out->reserve(doc.bytes.size() + 64);
    Append(out, doc.mark);
    for (const ParseNode* child = doc.root.first; child; child = child->Next()) AppendNode(*child, out);
    Append(out, doc.root.Tail());
}

}  // namespace zelparse

using namespace zelparse;

namespace {

// Without memory there is no message, nor the one of the call before.
ParseResult NoMemory(const ParseDocument& doc) {
    doc.error.clear();
    return Parse_Error_Memory;
}

}  // namespace

ParseResult ParseDocumentSave(const ParseDocument* doc, ZelIO* stream) {
    if (!doc || !stream) return Parse_Error_Write;
    try {
        std::string bytes;
        AppendBytes(*doc, &bytes);
        if (!WriteAll(*stream, bytes)) {
            doc->error = Join(doc->name, ": the stream refused the document's bytes");
            return Parse_Error_Write;
        }
        doc->error.clear();
        return Parse_OK;
    } catch (const std::bad_alloc&) {
        return NoMemory(*doc);
    }
}

ParseResult ParseDocumentSaveFile(const ParseDocument* doc, const char* path) {
    if (!doc) return Parse_Error_Write;
    try {
        std::string bytes;
        AppendBytes(*doc, &bytes);
        ParseResult reason;
        ParseObject* out = ParseOpenWriteFileResult(path, &reason);
        if (!out) {
            if (reason == Parse_Error_Memory) return NoMemory(*doc);
            doc->error = Join(path ? path : "", ": cannot be written");
            return reason;
        }
        if (!WriteAll(*out->mIO, bytes)) out->SetResult(Parse_Error_Write);
        ParseResult result = ParseClose(out);
        if (result == Parse_Error_Memory) return NoMemory(*doc);
        if (result != Parse_OK)
            doc->error = Join(path, ": the file could not be written");
        else
            doc->error.clear();
        return result;
    } catch (const std::bad_alloc&) {
        return NoMemory(*doc);
    }
}

namespace {

// A last word, or a name and its '=', that the end of the text cut off lies in the top level's
// tail, which a parse does not read: written as it stands, after the elements, it is still the
// text's last and still not read, and the elements before it read as they did (a CONTAINER
// before it stays a word).
void WriteDroppedWords(const ParseSection& root, ParseObject& out) {
    const Span tail = root.Tail();
    uint64_t from = 0, to = tail.size;
    while (from < to && IsSpace(static_cast<unsigned char>(tail.data[from]))) ++from;
    while (to > from && IsSpace(static_cast<unsigned char>(tail.data[to - 1]))) --to;
    if (from == to) return;
    // With no element before them, the words may be the first bytes written.
    if (!root.first) GuardFirstBytes(tail.data + from, to - from, out);
    out.Indent();
    for (uint64_t i = from; i < to; ++i) out.WriteData(tail.data[i]);
}

}  // namespace

ParseResult ParseDocumentWrite(const ParseDocument* doc, ParseObject* out) {
    if (!doc || !out) return Parse_Error_Write;
    if (!doc->faults.empty()) return Parse_Error_Corrupt;
    try {
        GuardFirstName(doc->root, *out);
        WriteLevel(doc->root, *out);
        WriteDroppedWords(doc->root, *out);
        return out->GetResult();
    } catch (const std::bad_alloc&) {
        return Parse_Error_Memory;
    }
}
