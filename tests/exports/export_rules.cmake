# What may leave the library, for the export checks of both platforms: demangled names of the
# public interface, and, among them, the internal members that must not be there.
set(ZELPARSE_PUBLIC_SYMBOL
  "^(ParseObject::|Zel[A-Za-z]*::|Parse[A-Za-z]*\\(|Parse[A-Za-z]*$|NeedsBraces\\(|(vtable|typeinfo|typeinfo name) for Zel[A-Za-z]*$)")
set(ZELPARSE_INTERNAL_SYMBOL
  "ParseObject::ParseObject\\(|RecordErrorName|Factory|::Internal::|::(ReadRawChar|UnreadChar|EndLine|GetItemName|SkipBlock|SkipTo|SkipValue|ReadStringInto|ParseTable|CheckEntries|ParseContainer|ReadValue|ReadTokenValue|ReadStringValue|ReadCallbackValue|ReadBlockValue|PutChar|PutString|PutFormat|PutVFormat|PutIndent|PutNewLine|PutEscaped|PutBraced|PutValue|Fail|Flush|WriteThrough|Release|SetReadArea)\\(")
