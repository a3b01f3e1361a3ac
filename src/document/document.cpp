// A document's life: loading from a stream, a file or memory, its faults and messages, its
// nodes, and its end.
#include "document.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "../format/limits.h"
#include "../format/short_copy.h"
#include "../object/object_internal.h"
#include "../read/reader_position.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

using namespace zelparse;

void zelparse::AdviseLargePages(void* block, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // The whole large pages inside the block; a refusal leaves it in small pages.
    const uintptr_t begin = reinterpret_cast<uintptr_t>(block);
    const uintptr_t from = (begin + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t to = (begin + bytes) & ~(kLargePage - 1);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

void* zelparse::NewNodeBlock(size_t bytes) {
    // std::bad_alloc as new[] throws it
    void* block =
        bytes < kLargePage ? ::operator new(bytes) : ::operator new (bytes, std::align_val_t{kLargePage});
    AdviseLargePages(block, bytes);
    return block;
}

void zelparse::FreeNodeBlock(void* block, size_t bytes) {
    if (bytes < kLargePage)
        ::operator delete(block);
    else
        ::operator delete (block, std::align_val_t{kLargePage});
}

namespace {

ParseDocument* Finish(std::unique_ptr<ParseDocument> doc, ParseMeterProc meter, void* meterData,
                      ParseResult* result, bool keepTree = true, const Visit* visit = nullptr) {
    ParseResult loaded = LoadText(*doc, meter, meterData, keepTree, visit);
    if (result) *result = loaded;
    if (loaded == Parse_Error_Memory) return nullptr;
    return doc.release();
}

ParseDocument* Failed(ParseResult reason, ParseResult* result) {
    if (result) *result = reason;
    return nullptr;
}

// The bytes of the stream, after the first bytes of the text when a parser took them (lead),
// loaded with their tree or for their faults alone, each element told to a visit when one is
// given. The meter is called when the stream has a size (its size now, or for a parser's
// stream the size it had at the open).
ParseDocument* LoadStream(ZelIO* stream, const char* name, ParseMeterProc meter, void* meterData,
                          ParseResult* result, bool keepTree, const Span& lead = Span{},
                          const int64_t* sizeAtOpen = nullptr, const Visit* visit = nullptr) {
    if (!stream) return Failed(Parse_Error_Open, result);
    try {
        std::unique_ptr<ParseDocument> doc(new (std::nothrow) ParseDocument());
        if (!doc) return Failed(Parse_Error_Memory, result);
        doc->name = name ? name : (stream->ClassName() ? stream->ClassName() : "");
        // Read straight into the text: the size the stream gives, then more while it gives more.
        const int64_t size = sizeAtOpen ? *sizeAtOpen : stream->GetSize();
        std::string& bytes = doc->bytes;
        if (size > 0 && static_cast<uint64_t>(size) <= kMaxDocumentBytes) {
            // Reserved before it is filled, so that the pages it takes are large ones.
            bytes.reserve(static_cast<size_t>(size));
            AdviseLargePages(&bytes[0], bytes.capacity());
            bytes.resize(static_cast<size_t>(size));
        }
        if (lead.size > bytes.size()) bytes.resize(static_cast<size_t>(lead.size));
        if (lead.size > 0) std::memcpy(&bytes[0], lead.data, static_cast<size_t>(lead.size));
        size_t filled = static_cast<size_t>(lead.size);
        for (;;) {
            if (filled == bytes.size()) {
                // Full at the size the stream gave: a small read tells whether it ends there,
                // before the text grows (and a 32 MB text is copied into a larger one).
                if (filled > 0 && static_cast<int64_t>(filled) == size) {
                    char probe[256];
                    const int64_t got = stream->Read(probe, sizeof probe);
                    if (got < 0) return Failed(Parse_Error_Invalid_File, result);
                    if (got == 0) break;
                    bytes.append(probe, static_cast<size_t>(got));
                    filled += static_cast<size_t>(got);
                    continue;
                }
                if (filled > kMaxDocumentBytes) return Failed(Parse_Error_Memory, result);
                bytes.resize(filled + (filled / 2 > 65536 ? filled / 2 : 65536));
            }
            const int64_t got = stream->Read(&bytes[filled], bytes.size() - filled);
            if (got < 0) return Failed(Parse_Error_Invalid_File, result);
            if (got == 0) break;
            filled += static_cast<size_t>(got);
        }
        bytes.resize(filled);
        return Finish(std::move(doc), size > 0 ? meter : nullptr, meterData, result, keepTree, visit);
    } catch (const std::bad_alloc&) {
        return Failed(Parse_Error_Memory, result);
    }
}

// The parser's own progress function, as ParseSetMeter set it when the load reaches a new
// percentage, called with the parser; data is the parser.
int32_t ParserMeter(ParseObject*, void* data, int32_t percent) {
    ParseObject* parser = static_cast<ParseObject*>(data);
    if (parser->mMeterProc) parser->mMeterProc(parser, parser->mMeterData, percent);
    return 0;
}

// The bytes a parser that has given out no character yet took from its stream: a byte-order
// mark it stepped over, and the bytes it holds given back, each the character of its byte.
// False when the parser has read on (its next character is no longer the text's first).
bool TakenAtOpen(const ParseObject& parser, std::string* taken) {
    const ParseObjectInternal::Place& place = ParseObjectInternal::PlaceOf(parser);
    const uint64_t next = TakenOffset(parser);
    const uint64_t pushed = parser.mPushCount > 0 ? static_cast<uint64_t>(parser.mPushCount) : 0;
    if (place.lost || parser.mLineNumber != 1 || pushed > next || next - pushed != place.recentFrom ||
        next > kRecentBytes)
        return false;
    taken->clear();
    for (uint64_t at = 0; at < next; ++at) {
        const unsigned char byte =
            at >= place.areaOffset ? place.areaStart[at - place.areaOffset] : place.recent[at];
        if (at >= place.recentFrom && parser.mPushBack[next - 1 - at] != CharOfByte(byte)) return false;
        taken->push_back(static_cast<char>(byte));
    }
    return true;
}

// The text of the stream a parser reads, with its tree or its faults alone, told to a visit
// when one is given.
ParseDocument* LoadFromParser(ParseObject* parser, bool keepTree, const Visit* visit, ParseResult* result) {
    if ((parser->mFlags & Parse_Write_File) != 0) return Failed(Parse_Error_Unsupported, result);
    std::string taken;
    try {
        if (!TakenAtOpen(*parser, &taken)) return Failed(Parse_Error_Unsupported, result);
    } catch (const std::bad_alloc&) {
        return Failed(Parse_Error_Memory, result);
    }
    const int64_t size = static_cast<int64_t>(parser->mFileSize);
    // Without a progress function when the load begins, the load counts no percentages: one
    // that a visit sets is not heard.
    ParseDocument* doc =
        LoadStream(parser->mIO, parser->mFileName, parser->mMeterProc ? ParserMeter : nullptr, parser, result,
                   keepTree, Span{taken.data(), taken.size()}, &size, visit);
    // Every byte is the document's now: the parser stands where one over no more bytes would.
    parser->mPushCount = 0;
    StartPlace(*parser);
    return doc;
}

}  // namespace

ParseDocument* ParseDocumentLoadFrom(ParseObject* parser, int32_t flags, ParseResult* result) {
    if (!parser) return Failed(Parse_Error_Open, result);
    if ((flags & ~Parse_Document_Faults_Only) != 0) return Failed(Parse_Error_Unsupported, result);
    return LoadFromParser(parser, (flags & Parse_Document_Faults_Only) == 0, nullptr, result);
}

ParseDocument* ParseDocumentVisit(ParseObject* parser, ParseVisitProc visit, void* data,
                                  ParseResult* result) {
    if (!parser) return Failed(Parse_Error_Open, result);
    if (!visit) return Failed(Parse_Error_Unsupported, result);
    const Visit told{visit, data};
    return LoadFromParser(parser, false, &told, result);
}

ParseDocument* ParseDocumentLoad(ZelIO* stream, const char* name, ParseMeterProc meter, void* meterData,
                                 ParseResult* result) {
    return LoadStream(stream, name, meter, meterData, result, true);
}

ParseDocument* ParseDocumentCheck(ZelIO* stream, const char* name, ParseMeterProc meter, void* meterData,
                                  ParseResult* result) {
    return LoadStream(stream, name, meter, meterData, result, false);
}

ParseDocument* ParseDocumentLoadFile(const char* path, ParseMeterProc meter, void* meterData,
                                     ParseResult* result) {
    if (!path) return Failed(Parse_Error_Open, result);
    std::unique_ptr<ZelFileIO> file(new (std::nothrow) ZelFileIO());
    if (!file) return Failed(Parse_Error_Memory, result);
    if (!file->Open(path, Zel_Mode_Read)) return Failed(Parse_Error_Open, result);
    ParseDocument* doc = ParseDocumentLoad(file.get(), path, meter, meterData, result);
    file->Close();
    return doc;
}

ParseDocument* ParseDocumentLoadMemory(const void* data, uint64_t size, const char* name,
                                       ParseResult* result) {
    if (!data && size) return Failed(Parse_Error_Open, result);
    try {
        std::unique_ptr<ParseDocument> doc(new (std::nothrow) ParseDocument());
        if (!doc) return Failed(Parse_Error_Memory, result);
        doc->name = name ? name : "ZelMemIO";
        if (size) doc->bytes.assign(static_cast<const char*>(data), static_cast<size_t>(size));
        return Finish(std::move(doc), nullptr, nullptr, result);
    } catch (const std::bad_alloc&) {
        return Failed(Parse_Error_Memory, result);
    }
}

void ParseDocumentFree(ParseDocument* doc) { delete doc; }

uint64_t ParseDocumentFaultCount(const ParseDocument* doc) { return doc ? doc->faults.size() : 0; }

namespace {

// A fault or a warning, as ParseDocumentFault and ParseDocumentWarning give it.
ParseResult NoteAt(const std::vector<DocumentFault>* notes, uint64_t index, char* buffer, uint64_t size) {
    if (!notes || index >= notes->size()) {
        StoreCut(buffer, size, "", 0);
        return Parse_OK;
    }
    const std::string& message = (*notes)[index].message;
    StoreCut(buffer, size, message.data(), message.size());
    return (*notes)[index].code;
}

}  // namespace

ParseResult ParseDocumentFault(const ParseDocument* doc, uint64_t index, char* buffer, uint64_t size) {
    return NoteAt(doc ? &doc->faults : nullptr, index, buffer, size);
}

uint64_t ParseDocumentWarningCount(const ParseDocument* doc) { return doc ? doc->warnings.size() : 0; }

ParseResult ParseDocumentWarning(const ParseDocument* doc, uint64_t index, char* buffer, uint64_t size) {
    return NoteAt(doc ? &doc->warnings : nullptr, index, buffer, size);
}

void ParseDocumentError(const ParseDocument* doc, char* buffer, uint64_t size) {
    const std::string& error = doc ? doc->error : std::string();
    StoreCut(buffer, size, error.data(), error.size());
}

const ParseNode* ParseDocumentRoot(const ParseDocument* doc) { return doc ? &doc->root : nullptr; }

const ParseNode* ParseNodeFirst(const ParseNode* node) {
    return node && node->Kind() == Parse_Node_Section ? AsSection(*node).first : nullptr;
}

const ParseNode* ParseNodeNext(const ParseNode* node) { return node ? node->Next() : nullptr; }

int32_t ParseNodeKind(const ParseNode* node) { return node ? node->Kind() : 0; }

const char* ParseNodeText(const ParseNode* node, uint64_t* length) {
    if (length) *length = node ? node->textSize : 0;
    return node && node->head ? node->head + node->leadSize : "";
}

uint64_t ParseNodeLine(const ParseNode* node) { return node ? node->line : 0; }

uint64_t ParseNodeColumn(const ParseNode* node) { return node ? node->column : 0; }
