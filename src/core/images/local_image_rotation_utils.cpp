#include "core/images/local_image_rotation_utils.h"

#include <QFile>

#include <exiv2/exiv2.hpp>

#include <array>
#include <optional>
#include <string>

namespace {
// Other EXIF readers name tags "Image X" or "IFD0 X" for the main directory, which Exiv2 calls
// "Exif.Image.X", and "IFD1 X" for the thumbnail's, "Exif.Thumbnail.X"; a bare "X" is the tag of
// that name in whichever directory holds it first. A name is one Exiv2 key, or a bare tag name.
struct TagName
{
    const char *key;     // the Exiv2 key, or null for a bare name
    const char *tagName; // the bare name, for a key that may be in any directory
};

constexpr std::array makerNames{
    TagName{"Exif.Image.Make", nullptr}, // "Image Make"
    TagName{nullptr, "Make"},            // "Make"
};

constexpr std::array orientationNames{
    TagName{"Exif.Image.Orientation", nullptr},     // "Image Orientation"
    TagName{nullptr, "Orientation"},                // "Orientation"
    TagName{"Exif.Image.Orientation", nullptr},     // "IFD0 Orientation"
    TagName{"Exif.Thumbnail.Orientation", nullptr}, // "IFD1 Orientation"
};

const Exiv2::Exifdatum *find(const Exiv2::ExifData &exif, const TagName &name)
{
    if (name.key) {
        const auto found = exif.findKey(Exiv2::ExifKey(name.key));
        return found == exif.end() ? nullptr : &*found;
    }
    for (const Exiv2::Exifdatum &datum : exif) {
        if (datum.tagName() == name.tagName) {
            return &datum;
        }
    }
    return nullptr;
}

template <std::size_t count>
const Exiv2::Exifdatum *firstPresent(const Exiv2::ExifData &exif, const std::array<TagName, count> &names)
{
    for (const TagName &name : names) {
        if (const Exiv2::Exifdatum *datum = find(exif, name)) {
            return datum;
        }
    }
    return nullptr;
}

bool isIntegerList(const Exiv2::Exifdatum &datum)
{
    switch (datum.typeId()) {
    case Exiv2::unsignedByte:
    case Exiv2::unsignedShort:
    case Exiv2::unsignedLong:
    case Exiv2::signedByte:
    case Exiv2::signedShort:
    case Exiv2::signedLong:
        return datum.count() > 0;
    default:
        return false;
    }
}

bool isTurnedByItsMaker(const Exiv2::ExifData &exif)
{
    const Exiv2::Exifdatum *make = firstPresent(exif, makerNames);
    if (!make) {
        return false;
    }
    const QString maker = QString::fromStdString(make->toString()).toLower().trimmed();
    return maker.contains(QLatin1String("canon")) || maker.contains(QLatin1String("nikon"));
}

std::optional<long> orientationOf(const Exiv2::ExifData &exif)
{
    const Exiv2::Exifdatum *orientation = firstPresent(exif, orientationNames);
    if (!orientation || !isIntegerList(*orientation)) {
        return std::nullopt;
    }
    return orientation->toLong(0);
}

Exiv2::ExifData exifOf(const QString &file)
{
    // Exiv2's XMP parser must be set up once before threads use it, and the mass import reads
    // many files at once.
    static const bool xmpReady = Exiv2::XmpParser::initialize();
    Q_UNUSED(xmpReady);
// Exiv2 0.27 hands its readers over in std::auto_ptr, which C++17 deprecates.
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-declarations"
    // A plain file reader: a path is never taken for an address to fetch.
    Exiv2::BasicIo::AutoPtr io(new Exiv2::FileIo(QFile::encodeName(file).toStdString()));
    const Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(io);
#pragma clang diagnostic pop
    // Unlike its other forms, this one answers nothing rather than throwing for a file of an
    // unknown kind.
    if (!image.get()) {
        return {};
    }
    image->readMetadata();
    return image->exifData();
}
} // namespace

int LocalImageRotationUtils::getQuarterTurnsForRotation(const QString &file)
{
    try {
        const Exiv2::ExifData exif = exifOf(file);
        if (!isTurnedByItsMaker(exif)) {
            return 0;
        }
        return quarterTurnsForOrientation(orientationOf(exif).value_or(0));
    } catch (...) {
        // Exiv2::Error for a missing or unreadable file, std::bad_alloc for a broken one: a file
        // that cannot be read is shown as it is.
        return 0;
    }
}

int LocalImageRotationUtils::quarterTurnsForOrientation(long orientation)
{
    switch (orientation) {
    case 3:
        return 2;
    case 6:
        return 3;
    case 8:
        return 1;
    default:
        return 0;
    }
}
