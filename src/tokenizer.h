// The reader of the analysed word stream on standard input.
#pragma once

class Token;

// Reads the next input line into a token (a TokenSet for several readings) linked to
// `previous`; returns null at the end of the input. A malformed line is reported on standard
// error and yields an unlinked error token.
Token* readToken(Token* previous);
