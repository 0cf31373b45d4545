#pragma once

// Splits a script (Windows-1251 text) into tokens. Keywords come in their Russian and English
// forms and, like every name, are matched without regard to letter case. `//` starts a comment to
// the end of the line. Strings are in double quotes with a doubled quote standing for one; a string
// left open at the end of a line goes on where the next line has `|` after its blanks, the line
// break becoming "\n" in the text. Dates are in single quotes ('01.01.2000'); labels are `~Имя`.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "source_position.h"

namespace morvanix::runner {

enum class EToken {
  End,
  Name,
  Number,
  String,
  Date,
  Label,  // ~Имя: Text is the name without the tilde
  // Punctuation and operators.
  LeftParen, RightParen, LeftBracket, RightBracket, Comma, Semicolon, Colon, Dot, Question,
  Plus, Minus, Star, Slash, Percent,
  Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual,
  // Keywords.
  Var, Val, Procedure, EndProcedure, Function, EndFunction, Return,
  If, Then, ElseIf, Else, EndIf, While, For, To, Do, EndDo, Break, Continue,
  Try, Except, EndTry, And, Or, Not, Goto, Raise, Forward,
};

struct TToken {
  EToken Kind = EToken::End;
  TSourcePos Pos;
  std::string Text;   // a name or label as written, or a string literal's value (quotes undone)
  double Number = 0;  // a number literal
  int32_t Day = 0;    // a date literal: the host's day number, 0 for the empty date
};

// Thrown for text that is no token: an unclosed string or date, a date that is no date, a number
// a double cannot hold (too large, or so small it would read as 0), a character the language does
// not use. The parser throws it too (parser.h).
struct ESyntaxError {
  std::string Message;  // 1251
  TSourcePos Pos;
  // An error that concerns a second place (the start of a block left open, the forward
  // declaration a definition contradicts) says what stands there (1251); empty otherwise.
  std::string Note;
  TSourcePos NotePos;
};

// The tokens of text, ending with one End token. Throws ESyntaxError.
std::vector<TToken> Tokenize(std::string_view text);

// How a token kind reads in a message (1251), e.g. "КонецЕсли" or "';'".
std::string TokenName(EToken kind);

}  // namespace morvanix::runner
