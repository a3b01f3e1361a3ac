// The parser object: creation defaults, copying, results and the recorded error name.
#include <cstring>
#include <new>

#include "zelparse.h"

ParseResult ParseObject::sErrorCode = Parse_OK;
double ParseObject::sDefaultDouble = 0.0;

// mPushBack is left as it is: only mPushCount says what the stack holds. sErrorCode is the
// openers' to set: the forms that give their reason through a pointer leave it alone.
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
      mFileSize(0),
      mOwnedBuffer(nullptr),
      mOwnedFile(nullptr) {
    mFileName[0] = '\0';
}

ParseObject::~ParseObject() = default;

ParseObject& ParseObject::operator=(const ParseObject& other) = default;

ParseResult ParseObject::GetResult() const { return mResult; }

void ParseObject::SetResult(ParseResult result) { mResult = result; }

void ParseObject::SetResult(ParseObject* parser, ParseResult result) {
    if (parser) parser->mResult = result;
    sErrorCode = result;
}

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

ParseResult ParseObject::Set_Parse_Error_Generic(const char* text) {
    return RecordErrorName(*this, text, Parse_Error_Generic);
}
