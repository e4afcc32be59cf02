#include "features/patient/presentation/utils/patient_ui_utils.h"

QString PatientUiUtils::getInitial(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QString() : trimmed.left(1).toUpper();
}

QColor PatientUiUtils::getColorForPatient(const QString &text)
{
    // FNV-1a over the UTF-16 code units: Qt's qHash is seeded per process, this one is not.
    quint32 hash = 2166136261u;
    for (const QChar unit : text) {
        hash ^= unit.unicode();
        hash *= 16777619u;
    }
    const int hue = int(hash % 360u);
    return QColor::fromHslF(hue / 360.0f, 0.7f, 0.6f, 1.0f);
}
