// The parser object: creation defaults, copying, results, the recorded error name and the
// dynamic-string copies it keeps until ParseClose.
#include <cstdint>
#include <cstring>
#include <new>

#include "object_internal.h"

ParseResult ParseObject::sErrorCode = Parse_OK;
double ParseObject::sDefaultDouble = 0.0;

// mPushBack is left as it is: only mPushCount says what the stack holds. sErrorCode is the
// openers' to set: the forms that give their reason through a pointer leave it alone. The
// hidden state starts as ParseObjectInternal::Hidden says.
ParseObject::ParseObject()
    : mIO(nullptr),
      mFlags(0),
      mLineNumber(1),
      mPushCount(0),
      mDepth(0),
      mErrorName(nullptr),
      mAbortProc(nullptr),
      mAbortData(nullptr),
      mMeterProc(nullptr),
      mMeterData(nullptr),
      mResult(Parse_OK),
      mFileSize(0) {
    mFileName[0] = '\0';
}

ParseObject::~ParseObject() = default;

// Each field is copied here by name: a field added to ParseObject is added here too.
static_assert(sizeof(ParseObject) == 1152, "operator= copies every field of ParseObject");

// Every object is a State (only ParseObjectInternal makes them), so the hidden state is copied
// with the fields.
ParseObject& ParseObject::operator=(const ParseObject& other) {
    if (this == &other) return *this;
    mIO = other.mIO;
    mFlags = other.mFlags;
    mLineNumber = other.mLineNumber;
    mPushCount = other.mPushCount;
    std::memcpy(mPushBack, other.mPushBack, sizeof mPushBack);
    mDepth = other.mDepth;
    mErrorName = other.mErrorName;
    mAbortProc = other.mAbortProc;
    mAbortData = other.mAbortData;
    mMeterProc = other.mMeterProc;
    mMeterData = other.mMeterData;
    std::memcpy(mFileName, other.mFileName, sizeof mFileName);
    mResult = other.mResult;
    mFileSize = other.mFileSize;
    static_cast<ParseObjectInternal::Hidden&>(ParseObjectInternal::StateOf(*this)) =
        ParseObjectInternal::StateOf(other);
    return *this;
}

ParseResult ParseObject::GetResult() const { return mResult; }

namespace {

// Objects on other threads store into sErrorCode too: the store is atomic, so that separate
// objects may work at once (a caller who reads it then sees whichever result came last).
void StoreCode(ParseObject* parser, ParseResult result) {
    if (parser) parser->mResult = result;
#if defined(__GNUC__)
    __atomic_store_n(&ParseObject::sErrorCode, result, __ATOMIC_RELAXED);
#else
    ParseObject::sErrorCode = result;  // an aligned 32-bit store
#endif
}

}  // namespace

// A result the caller sets has no detail: the one the library recorded goes.
void ParseObject::SetResult(ParseResult result) {
    ParseObjectInternal::ForgetDetail(*this);
    mResult = result;
}

void ParseObject::SetResult(ParseObject* parser, ParseResult result) {
    if (parser) ParseObjectInternal::ForgetDetail(*parser);
    StoreCode(parser, result);
}

void ParseObjectInternal::StoreResult(ParseObject& parser, ParseResult result) { StoreCode(&parser, result); }

uint64_t ParseObject::GetLineNumber() const { return mLineNumber; }

namespace {

// Only the first name recorded in the object's life is kept; without memory for the copy
// none is, and a later call tries again.
ParseResult RecordErrorName(ParseObject& parser, const char* name, ParseResult code) {
    if (!parser.mErrorName && name) {
        size_t length = std::strlen(name);
        char* copy = new (std::nothrow) char[length + 1];
        if (copy) {
            std::memcpy(copy, name, length + 1);
            parser.mErrorName = copy;
        }
    }
    return code;
}

}  // namespace

ParseResult ParseObject::Set_Parse_Error_Required(const char* name) {
    return RecordErrorName(*this, name, Parse_Error_Required);
}

ParseResult ParseObject::Set_Parse_Error_Multiple(const char* name) {
    return RecordErrorName(*this, name, Parse_Error_Multiple);
}

// The text also goes to the detail of the function's error; mErrorName keeps only the first.
ParseResult ParseObject::Set_Parse_Error_Generic(const char* text) {
    RecordErrorName(*this, text, Parse_Error_Generic);
    ParseObjectInternal::SetCallerText(*this, text);
    return Parse_Error_Generic;
}

// Each copy is one block: the link to the next kept copy, then the text. The link is copied in
// and out as bytes, so the text may start right after it.
namespace {

constexpr size_t kLinkSize = sizeof(char*);

char* BlockOf(char* text) { return text - kLinkSize; }

}  // namespace

char* ParseObjectInternal::NewText(uint64_t length) {
    if (length > SIZE_MAX - kLinkSize - 1) return nullptr;
    char* block = new (std::nothrow) char[kLinkSize + static_cast<size_t>(length) + 1];
    return block ? block + kLinkSize : nullptr;
}

void ParseObjectInternal::ReleaseText(char* text) {
    if (text) delete[] BlockOf(text);
}

void ParseObjectInternal::Keep(ParseObject& parser, char* text) {
    if (!text) return;
    char* block = BlockOf(text);
    char*& kept = StateOf(parser).keptStrings;
    std::memcpy(block, &kept, kLinkSize);
    kept = block;
}

void ParseObjectInternal::ReleaseKept(ParseObject& parser) {
    char* block = StateOf(parser).keptStrings;
    StateOf(parser).keptStrings = nullptr;
    while (block) {
        char* next;
        std::memcpy(&next, block, kLinkSize);
        delete[] block;
        block = next;
    }
}
