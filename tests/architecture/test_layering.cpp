/*
 * Enforces the include rules of the client's source tree. Two static tables say which features
 * each feature may use and which layers each layer may include. placeOf splits a src/-relative
 * path into area, feature and layer. refusal applies the area rules, then the feature table, then
 * the layer table, and returns the first reason an include is not allowed. The data-driven test
 * pins refusal's verdict on sample pairs. The tree test scans every .h and .cpp under src/ for
 * quoted includes that name an existing file there, and reports each refused one.
 */
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

// The directions in which the client's code may depend, read from every #include "…" under
// src/ (README, "Layers"). A rule broken here would also show as a circle between the libraries.
namespace {

// The features each feature may use besides itself and core, lowest first.
const QHash<QString, QStringList> &featureUses()
{
    // Keys are the features allowed to include other features. A feature absent from this table
    // may still include core, but is refused as soon as it includes another feature. For example,
    // media lists patient, so features/media/... may include features/patient/.... The reverse is
    // refused because patient's list lacks media.
    static const QHash<QString, QStringList> uses{
        {u"log"_s, {}},
        {u"user_settings"_s, {}},
        {u"auth"_s, {u"log"_s, u"user_settings"_s}},
        {u"api_server"_s, {u"auth"_s, u"log"_s, u"user_settings"_s}},
        {u"gateway"_s, {u"log"_s}},
        {u"connectivity"_s, {u"gateway"_s, u"api_server"_s, u"auth"_s, u"log"_s, u"user_settings"_s}},
        {u"patient"_s, {u"api_server"_s, u"auth"_s, u"log"_s, u"user_settings"_s}},
        {u"media"_s, {u"patient"_s, u"api_server"_s, u"auth"_s, u"log"_s, u"user_settings"_s}},
        {u"live_import"_s,
         {u"media"_s, u"patient"_s, u"gateway"_s, u"api_server"_s, u"auth"_s, u"log"_s, u"user_settings"_s}},
        {u"home"_s,
         {u"media"_s, u"live_import"_s, u"external_source_capture"_s, u"ocr"_s, u"patient"_s,
          u"connectivity"_s, u"gateway"_s, u"api_server"_s, u"auth"_s, u"log"_s, u"user_settings"_s}},
        {u"realtime"_s,
         {u"home"_s, u"media"_s, u"live_import"_s, u"external_source_capture"_s, u"ocr"_s, u"patient"_s,
          u"connectivity"_s, u"gateway"_s, u"api_server"_s, u"auth"_s, u"log"_s, u"user_settings"_s}},
        {u"ocr"_s, {u"patient"_s, u"api_server"_s, u"auth"_s, u"log"_s, u"user_settings"_s}},
        {u"external_source_capture"_s,
         {u"ocr"_s, u"patient"_s, u"api_server"_s, u"auth"_s, u"log"_s, u"user_settings"_s}},
    };
    return uses;
}

// The layers of a feature that each layer may include, in its own feature and in those it uses:
// presentation -> application -> domain <- data.
const QHash<QString, QStringList> &layerUses()
{
    // Each layer lists the layers it may include, itself among them, and the lists also hold
    // across features. So data may include domain, while domain may include only domain.
    static const QHash<QString, QStringList> uses{
        {u"domain"_s, {u"domain"_s}},
        {u"data"_s, {u"data"_s, u"domain"_s}},
        {u"application"_s, {u"application"_s, u"domain"_s}},
        {u"presentation"_s, {u"presentation"_s, u"application"_s, u"domain"_s}},
    };
    return uses;
}

// Where a file under src/ lies: its area (app, core, host, plugins, features) and, in a feature,
// the feature and its layer (empty for a file at the feature's top).
struct Place
{
    QString area;
    QString feature;
    QString layer;
};

// For example, "features/media/domain/entities/x.h" has five parts and gives area features,
// feature media and layer domain. "features/media/x.h" has three parts, so its layer is empty.
// "core/log/x.h" gives area core with feature and layer empty.
Place placeOf(const QString &path)
{
    const QStringList parts = path.split(u'/');
    if (parts.first() != u"features")
        return {parts.first(), {}, {}};
    return {parts.first(), parts.value(1), parts.size() > 3 ? parts.value(2) : QString()};
}

// Why `from` may not include `included` (both relative to src/); nothing when it may.
std::optional<QString> refusal(const QString &from, const QString &included)
{
    const Place source = placeOf(from);
    const Place target = placeOf(included);
    // app may include anything, so it is settled before every other rule.
    if (source.area == u"app")
        return std::nullopt;
    if (source.area == u"core")
        return target.area == u"core" ? std::nullopt : std::optional(u"core includes nothing but core"_s);
    if (source.area == u"host")
        return target.area == u"core" || target.area == u"host"
                   ? std::nullopt
                   : std::optional(u"the host includes only core and itself"_s);
    // Plug-ins and the host are the only areas that reach each other, and only one way: a plug-in
    // may include the host, but the host may not include a plug-in.
    if (source.area == u"plugins")
        return target.area == u"plugins" || target.area == u"host"
                   ? std::nullopt
                   : std::optional(u"a plug-in includes nothing of the client"_s);
    // An area outside the five named ones is itself refused, so a new top-level folder under src/
    // fails the tree test until it gets a rule.
    if (source.area != u"features")
        return u"unknown area %1"_s.arg(source.area);
    if (target.area == u"core")
        return std::nullopt;
    // A feature including app, host or plugins is refused here.
    if (target.area != u"features")
        return u"a feature includes only core and features"_s;
    if (!featureUses().contains(source.feature))
        return u"feature %1 is not in the table of features"_s.arg(source.feature);
    if (target.feature != source.feature && !featureUses().value(source.feature).contains(target.feature))
        return u"feature %1 may not use feature %2"_s.arg(source.feature, target.feature);
    // A file at the top of a feature has no layer, so the layer rule does not apply to it in
    // either direction.
    if (source.layer.isEmpty() || target.layer.isEmpty())
        return std::nullopt;
    if (!layerUses().contains(source.layer))
        return u"%1 is not a layer"_s.arg(source.layer);
    if (!layerUses().value(source.layer).contains(target.layer))
        return u"the %1 layer may not include the %2 layer"_s.arg(source.layer, target.layer);
    return std::nullopt;
}

} // namespace

class TestLayering : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rules_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("included");
        QTest::addColumn<bool>("allowed");
        // Each row gives the including path, the included path, and whether refusal must let the
        // include through.
        const auto row = [](const char *name, const QString &from, const QString &included, bool allowed) {
            QTest::newRow(name) << from << included << allowed;
        };
        row("app uses a feature", u"app/main_app.cpp"_s, u"features/home/presentation/home_page.h"_s, true);
        row("core uses core", u"core/http/http_client.cpp"_s, u"core/log/i_log_repository.h"_s, true);
        row("core uses a feature", u"core/di/x.cpp"_s, u"features/log/data/log_repository_impl.h"_s, false);
        row("core uses app", u"core/presentation/x.cpp"_s, u"app/main_app.h"_s, false);
        row("feature uses app", u"features/auth/presentation/login_page.cpp"_s, u"app/main_app.h"_s, false);
        row("feature uses a lower one", u"features/media/application/x.cpp"_s,
            u"features/patient/application/patient_local_update_service.h"_s, true);
        row("feature uses a higher one", u"features/patient/presentation/x.cpp"_s,
            u"features/media/presentation/widgets/media_list_section.h"_s, false);
        row("api_server uses home", u"features/api_server/presentation/x.cpp"_s,
            u"features/home/presentation/home_page.h"_s, false);
        row("domain uses data", u"features/media/domain/usecases/x.cpp"_s,
            u"features/media/data/mappers/m.h"_s, false);
        row("data uses domain", u"features/media/data/x.cpp"_s,
            u"features/media/domain/entities/media_entity.h"_s, true);
        row("application uses presentation", u"features/patient/application/x.cpp"_s,
            u"features/patient/presentation/providers/p.h"_s, false);
        row("presentation uses data", u"features/media/presentation/x.cpp"_s, u"features/media/data/x.h"_s,
            false);
        // media may use api_server, but the domain layer may not include data in any feature.
        row("layer rule across features", u"features/media/domain/x.cpp"_s,
            u"features/api_server/data/datasources/d.h"_s, false);
        row("plug-in uses core", u"plugins/capture_bridge/x.cpp"_s, u"core/log/i_log_repository.h"_s, false);
        row("host uses a feature", u"host/x.cpp"_s, u"features/log/data/x.h"_s, false);
    }

    void rules()
    {
        QFETCH(QString, from);
        QFETCH(QString, included);
        QFETCH(bool, allowed);
        const std::optional<QString> why = refusal(from, included);
        // Passes when refusal gives a reason exactly for the rows marked not allowed. The printed
        // text is that reason, or "allowed" when refusal gave none.
        QVERIFY2(why.has_value() != allowed, qPrintable(why.value_or(u"allowed"_s)));
    }

    // Every include of a file under src/ follows the rules; the failure names each one that does not.
    void sourceTreeFollowsTheLayers()
    {
        // Every path handed to refusal is cut relative to this src/ root.
        const QString root = QStringLiteral(VELTARO_SOURCE_DIR "/src/");
        // Matches only quoted includes at the start of a line, with optional spaces around '#', so
        // angle-bracket includes are skipped.
        static const QRegularExpression include(u"^\\s*#\\s*include\\s+\"([^\"]+)\""_s,
                                                QRegularExpression::MultilineOption);
        QStringList broken;
        int checked = 0;
        QDirIterator files(root, {u"*.h"_s, u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            // The iterator's paths begin with root, so cutting its length leaves the src/-relative
            // form that placeOf expects.
            const QString from = path.mid(root.size());
            const QString text = QString::fromUtf8(file.readAll());
            for (const QRegularExpressionMatch &match : include.globalMatch(text)) {
                const QString included = match.captured(1);
                // Includes are resolved only against src/, so an include written relative to its
                // own folder that does not also exist under src/ is skipped as well.
                if (!QFile::exists(root + included))
                    continue; // a generated file or a library's header
                ++checked;
                if (const std::optional<QString> why = refusal(from, included))
                    broken.append(u"%1 includes \"%2\": %3"_s.arg(from, included, *why));
            }
        }
        // A floor on checked includes catches a scan that finds nothing, such as one with a wrong
        // root, which would otherwise pass with an empty broken list.
        QVERIFY(checked > 500);
        // All refusals are collected first and printed together, one per line, so a single run
        // lists every broken include.
        QVERIFY2(broken.isEmpty(), qPrintable(u"\n"_s + broken.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestLayering)
#include "test_layering.moc"
