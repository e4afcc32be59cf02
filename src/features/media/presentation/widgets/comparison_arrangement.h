#pragma once

#include <QList>

// How the compared pictures share the page: rows of two, an odd last one alone and centred.
class ComparisonArrangement
{
public:
    static constexpr int spacing = 8;

    // The number of pictures of each row, top first: 5 gives 2, 2, 1.
    static QList<int> rows(int count);
};
