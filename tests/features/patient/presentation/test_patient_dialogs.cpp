/*
 * Widget tests for the patient dialogs and the grid content builder, run against a DemoScreen that
 * provides the state scope and an initial patient list. Create and edit dialogs take a submit
 * action; here it is a recording coroutine that counts calls, keeps the last arguments and can
 * throw on request. The duplicate check reads the listed patients, so initTestCase adds two extra
 * patients before the validation tests run. The delete dialog counts photos through
 * GetMediasUseCase on a scripted server before confirming. The grid tests call
 * PatientGridContent::build directly with a filter and a sort option.
 */
#include "core/di/service_locator.h"
#include "core/state/state_scope.h"
#include "features/api_server/domain/api_server_exception.h"
#include "features/media/domain/usecases/get_medias_use_case.h"
#include "features/patient/application/providers/patient_list_notifier_provider.h"
#include "features/patient/presentation/dialogs/create_patient_dialog.h"
#include "features/patient/presentation/dialogs/delete_patient_dialog.h"
#include "features/patient/presentation/dialogs/edit_patient_dialog.h"
#include "features/patient/presentation/dialogs/patient_name_dialog.h"
#include "features/patient/presentation/models/patient_grid_content.h"
#include "support/demo_screen.h"
#include "support/isolated_user_folders.h"
#include "support/recording_log_repository.h"
#include "support/scripted_api_server_repository.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// A fixed UTC date gives entities a reproducible default, so date-based sorts depend only on the
// offsets a test adds.
const QDateTime someDate(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC);

PatientEntity patient(const QString &id, const QString &firstName, const QString &lastName,
                      const QDateTime &date = someDate)
{
    return PatientEntity(id, firstName, lastName, date);
}

// The shared record for every call of the recording action; fail makes the next call throw.
struct SubmitLog
{
    int calls = 0;
    QString firstName;
    QString lastName;
    bool fail = false;
};

// Captures log by reference, so the SubmitLog must outlive every submission the dialog makes.
// Throwing inside the coroutine fails the returned task with ApiServerException.
PatientFormDialog::SubmitAction recordingSubmit(SubmitLog &log)
{
    return [&log](QString firstName, QString lastName) -> QCoro::Task<PatientEntity> {
        ++log.calls;
        log.firstName = firstName;
        log.lastName = lastName;
        if (log.fail)
            throw ApiServerException(QStringLiteral("HTTP_ERROR"), QStringLiteral("refusé"), 500);
        co_return patient(QStringLiteral("new"), firstName, lastName);
    };
}

// Finds the fields by object name; a renamed field gives a null pointer here and crashes the test.
void fill(QDialog &dialog, const QString &lastName, const QString &firstName)
{
    dialog.findChild<QLineEdit *>(QStringLiteral("lastName"))->setText(lastName);
    dialog.findChild<QLineEdit *>(QStringLiteral("firstName"))->setText(firstName);
}

QStringList names(const QList<PatientEntity> &patients)
{
    QStringList result;
    for (const PatientEntity &entry : patients)
        result << entry.fullName();
    return result;
}

} // namespace

class TestPatientDialogs : public QObject
{
    Q_OBJECT
private:
    DemoScreen m_screen;

    // The listed patients the duplicate check compares with: the demo's three plus two more.
    void listPatients()
    {
        const auto list = m_screen.scope().read(patientListNotifierProvider());
        QVERIFY(DemoScreen::waitFor([&] { return list->state().hasData(); }));
        list->addPatient(patient(QStringLiteral("p-jean"), QStringLiteral("JEAN"), QStringLiteral("DUPONT")));
        list->addPatient(
            patient(QStringLiteral("p-trail"), QStringLiteral("Paul"), QStringLiteral("Durand ")));
    }

private Q_SLOTS:
    // The name in bold at 48 pixels, smaller only when it would not fit the width.
    void nameDialogFitsTheNameToItsWidth()
    {
        // The dialog is parented to a 1000 by 600 window and given the same size, so the short
        // name fits at the full 48 px.
        QWidget window;
        window.resize(1000, 600);
        window.show();
        PatientNameDialog wide(QStringLiteral("Martin Claire"), &window);
        wide.resize(1000, 600);
        wide.show();
        const QFont shown = wide.findChild<QLabel *>()->font();
        QVERIFY(shown.bold());
        QCOMPARE(shown.pixelSize(), 48);
        DemoScreen::screenshot(&wide, QStringLiteral("patient_name_dialog"));

        // A long name in a 400 px wide dialog must be drawn smaller than 48 px to fit.
        PatientNameDialog narrow(QStringLiteral("Martin-Dupont de la Villemarqué Claire-Marie"), &window);
        narrow.resize(400, 300);
        narrow.show();
        QVERIFY(narrow.findChild<QLabel *>()->font().pixelSize() < 48);
    }

    // QtTest calls initTestCase before any test function, whatever its position in the class.
    void initTestCase()
    {
        QVERIFY(m_screen.start());
        // Must run before createValidation and the edit test, whose duplicate checks depend on
        // these entries.
        listPatients();
    }
    void cleanupTestCase() { m_screen.stop(); }

    void createValidation_data()
    {
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("error");
        // Fields are trimmed before validation, so blanks alone count as missing.
        QTest::newRow("blank fields") << "   "
                                      << "  "
                                      << "Le nom et le prénom sont requis.";
        QTest::newRow("first name missing") << "Dupont"
                                            << ""
                                            << "Le nom et le prénom sont requis.";
        QTest::newRow("duplicate in any case") << "Dupont"
                                               << "Jean"
                                               << "Un patient avec ce nom existe déjà.";
        // The stored last name keeps its trailing blank, so it does not match the trimmed input
        // and is no duplicate.
        QTest::newRow("stored trailing blank is another name") << "Durand"
                                                               << "Paul"
                                                               << "";
        QTest::newRow("trimmed before submitting") << "  Petit "
                                                   << " Louise"
                                                   << "";
    }
    void createValidation()
    {
        QFETCH(QString, lastName);
        QFETCH(QString, firstName);
        QFETCH(QString, error);
        SubmitLog log;
        CreatePatientDialog dialog(recordingSubmit(log));
        fill(dialog, lastName, firstName);
        // submit validates first; on an error it sets the text and never calls the action.
        dialog.submit();
        QCOMPARE(dialog.errorText(), error);
        // Exactly one call when the row expects no error, none otherwise.
        QCOMPARE(log.calls, error.isEmpty() ? 1 : 0);
        if (error.isEmpty()) {
            QCOMPARE(log.lastName, lastName.trimmed());
            QCOMPARE(log.firstName, firstName.trimmed());
            // result holds the entity the action returned, whose full name is the trimmed last and
            // first names joined by a space.
            QCOMPARE(dialog.result()->fullName(),
                     lastName.trimmed() + QLatin1Char(' ') + firstName.trimmed());
        }
    }

    void createFailureKeepsTheDialogOpen()
    {
        // The designated initializer leaves the other fields at their defaults and sets only fail.
        SubmitLog log{.fail = true};
        CreatePatientDialog dialog(recordingSubmit(log));
        dialog.resize(460, 220);
        dialog.show();
        fill(dialog, QStringLiteral("Petit"), QStringLiteral("Louise"));
        dialog.submit();
        // After a failed submission the dialog shows a generic error, has no result, stays open
        // and is no longer busy.
        QCOMPARE(dialog.errorText(), "Une erreur est survenue lors de la création du patient");
        QVERIFY(!dialog.result());
        QVERIFY(dialog.isVisible());
        QVERIFY(!dialog.isBusy());
        DemoScreen::screenshot(&dialog, QStringLiteral("create_patient_error"));

        // The swap button exchanges the two fields.
        dialog.findChild<QToolButton *>(QStringLiteral("swapNames"))->click();
        QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("lastName"))->text(), "Louise");
    }

    void editAcceptsItsOwnNameButNotAnother()
    {
        SubmitLog log;
        // Submitting a patient's own unchanged name is accepted, because the duplicate check skips
        // the entry with the same id.
        EditPatientDialog same(QStringLiteral("p-jean"), QStringLiteral("JEAN"), QStringLiteral("DUPONT"),
                               recordingSubmit(log));
        same.submit();
        QCOMPARE(same.errorText(), QString());
        QCOMPARE(log.calls, 1);

        EditPatientDialog other(QStringLiteral("p-other"), QStringLiteral("Anne"), QStringLiteral("Moreau"),
                                recordingSubmit(log));
        // The same name in lower case entered for another id is refused, and the call count stays
        // at one.
        fill(other, QStringLiteral("dupont"), QStringLiteral("jean"));
        other.submit();
        QCOMPARE(other.errorText(), "Un patient avec ce nom existe déjà.");
        QCOMPARE(log.calls, 1);

        // The same flag now makes this dialog's unchanged-name submission throw, which shows the
        // update error.
        log.fail = true;
        EditPatientDialog failing(QStringLiteral("p-other"), QStringLiteral("Anne"), QStringLiteral("Moreau"),
                                  recordingSubmit(log));
        failing.submit();
        QCOMPARE(failing.errorText(), "Une erreur est survenue lors de la mise à jour du patient");
    }

    void deleteDialogCountsOrSaysItCannot()
    {
        const PatientEntity target =
            patient(QStringLiteral("p1"), QStringLiteral("Jean"), QStringLiteral("Dupont"));
        auto server = std::make_shared<ScriptedApiServerRepository>();
        const auto getMedias =
            std::make_shared<GetMediasUseCase>(server, std::make_shared<RecordingLogRepository>());
        // Two scripted media entries give the count of 2 that the body text must show.
        server->medias = [] {
            return QList<MediaModel>{{"a.jpg", "image/jpeg", 1, "2024-05-02T10:00:00Z"},
                                     {"b.jpg", "image/jpeg", 1, "2024-05-02T10:00:00Z"}};
        };
        int confirmations = 0;
        DeletePatientDialog counted(
            target, QStringLiteral("u1"),
            [&confirmations]() -> QCoro::Task<> {
                ++confirmations;
                co_return;
            },
            getMedias);
        // The count runs in the background; isCounting stays true until it ends.
        QVERIFY(DemoScreen::waitFor([&] { return !counted.isCounting(); }));
        QCOMPARE(counted.bodyText(),
                 "Êtes-vous sûr de vouloir supprimer le patient Dupont Jean ainsi que ses 2 photos ?");
        // confirm runs the delete action once and then accepts the dialog.
        counted.confirm();
        QVERIFY(DemoScreen::waitFor([&] { return confirmations == 1; }));
        QCOMPARE(counted.result(), int(QDialog::Accepted));

        // A count that fails is not "0 photos".
        server->medias = []() -> QList<MediaModel> {
            throw ApiServerException(QStringLiteral("HTTP_ERROR"), QStringLiteral("panne"), 500);
        };
        DeletePatientDialog unknown(
            target, QStringLiteral("u1"), []() -> QCoro::Task<> { co_return; }, getMedias);
        QVERIFY(DemoScreen::waitFor([&] { return !unknown.isCounting(); }));
        QVERIFY(!unknown.photoCount());
        QVERIFY(!unknown.bodyText().contains(QStringLiteral("0 photos")));
        QVERIFY(unknown.bodyText().contains(QStringLiteral("n'a pas pu être déterminé")));

        // A delete action that throws leaves an error text in the dialog.
        DeletePatientDialog failing(
            target, QStringLiteral("u1"),
            []() -> QCoro::Task<> {
                throw ApiServerException(QStringLiteral("HTTP_ERROR"), QStringLiteral("panne"), 500);
                co_return;
            },
            getMedias);
        failing.confirm();
        QVERIFY(DemoScreen::waitFor([&] { return !failing.errorText().isEmpty(); }));
        QCOMPARE(failing.errorText(), "Une erreur est survenue lors de la suppression du patient");
    }

    void gridFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("shown");
        // Matching is case-insensitive on the full name, family name first, so the second patient
        // matches through its first name.
        QTest::newRow("capitals match any case") << "DUP" << QStringList{"Dupont Jean", "Martin Dupuis"};
        QTest::newRow("family name first") << "dupont j" << QStringList{"Dupont Jean"};
        QTest::newRow("first name first finds nothing") << "jean dupont" << QStringList{};
        QTest::newRow("no accent folding") << "helene" << QStringList{};
        QTest::newRow("accents match themselves") << "hélène" << QStringList{"Petit Hélène"};
        // A single space matches every patient because each full name has a space between its two
        // parts.
        QTest::newRow("untrimmed blank")
            << " " << QStringList{"Dupont Jean", "Martin Dupuis", "Petit Hélène"};
        QTest::newRow("empty keeps all") << "" << QStringList{"Dupont Jean", "Martin Dupuis", "Petit Hélène"};
    }
    void gridFilter()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, shown);
        const QList<PatientEntity> patients{patient("1", "Jean", "Dupont"), patient("2", "Dupuis", "Martin"),
                                            patient("3", "Hélène", "Petit")};
        QCOMPARE(names(PatientGridContent::build(patients, filter, PatientListSortOption::alphabetical)),
                 shown);
    }

    void gridSortIsACopy()
    {
        // Dates differ by zero, two and one days, so the recent sort gives the +2, +1, then base
        // entries.
        const QList<PatientEntity> patients{patient("1", "Jean", "Dupont", someDate),
                                            patient("2", "Anne", "Martin", someDate.addDays(2)),
                                            patient("3", "Zoé", "Albert", someDate.addDays(1))};
        QCOMPARE(names(PatientGridContent::build(patients, QString(), PatientListSortOption::recent)),
                 (QStringList{"Martin Anne", "Albert Zoé", "Dupont Jean"}));
        // build sorts a copy; the caller's list keeps its original order.
        QCOMPARE(patients.first().fullName(), "Dupont Jean");
    }
};

VELTARO_TEST_MAIN(TestPatientDialogs)
#include "test_patient_dialogs.moc"
