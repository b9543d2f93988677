#pragma once
// The quoted-token reader shared by the message-table loader and the chat commands.

// Copies the first double-quoted token of `source` into `output` (2048 units) and returns a
// position in `source`:
//   - two double quotes in a row inside the token stand for one; an empty pair of quotes
//     yields a single double quote;
//   - after a token of more than one unit, the position just after its closing quote; after a
//     token of exactly one unit, the position of the closing quote itself;
//   - without a closing quote, the rest of the text and the position of its terminator;
//   - without any double quote, `source` itself, the output left as it was.
// Only the first 2047 units of the source are read.
const char* ParseQuotedString(char* output, const char* source);
const char16_t* ParseQuotedStringW(char16_t* output, const char16_t* source);
