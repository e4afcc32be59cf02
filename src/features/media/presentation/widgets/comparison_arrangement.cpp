/*
 * Splits a picture count into rows of two, with a trailing single when the count is odd.
 */
#include "features/media/presentation/widgets/comparison_arrangement.h"

QList<int> ComparisonArrangement::rows(int count)
{
    QList<int> rows(count / 2, 2);
    if (count % 2 != 0)
        rows.append(1);
    return rows;
}
