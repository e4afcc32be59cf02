#pragma once

// How a picture meets the box it is asked for.
enum class PictureFit
{
    // The whole picture inside the box: neither side larger than the box's.
    Contain,
    // The box filled: the short side of the picture equals the box's, the other overflows (the
    // view crops it), as square thumbnails show pictures of any shape.
    Cover,
};
