#pragma once

#include <QString>

// Percent-encodes a text as one URI component: everything but ASCII letters, digits and
// - _ . ! ~ * ' ( ) becomes %XX per UTF-8 byte, so "dr.martin@example.com" gives
// "dr.martin%40example.com" and "Photo #3.jpg" gives "Photo%20%233.jpg".
QString encodeUriComponent(const QString &text);

// The reverse, forgiving: every valid %XX escape is decoded, a "%" not followed by two hex digits
// stays as it is ("100%.jpg" gives "100%.jpg"), and bytes that do not form UTF-8 leave the text
// as it was given.
QString decodeUriComponentLenient(const QString &text);
