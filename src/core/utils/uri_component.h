#pragma once

#include <QString>

// Percent-encodes a text as one URI component: everything but ASCII letters, digits and
// - _ . ! ~ * ' ( ) becomes %XX per UTF-8 byte, so "dr.martin@example.com" gives
// "dr.martin%40example.com" and "Photo #3.jpg" gives "Photo%20%233.jpg".
QString encodeUriComponent(const QString &text);
