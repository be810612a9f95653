#pragma once
// The Japanese line-breaking rules of message layout: characters that may
// not begin a row (small kana, closing brackets, punctuation, the long vowel
// mark) and characters that may not end one (opening brackets, the yen sign).
#include "text/textunit.h"

bool IsNotAtLineStart(TTextUnit unit);
bool IsNotAtLineEnd(TTextUnit unit);
