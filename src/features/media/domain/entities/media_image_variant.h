#pragma once

// The rendition a user downloads or copies: the file as it was taken, or the size-optimised one.
enum class MediaImageVariant
{
    raw,
    preview
};
