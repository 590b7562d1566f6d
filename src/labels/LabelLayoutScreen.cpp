/*
 * Builds a label layout dialog from a LayoutFile at run time, with one labelled line edit per
 * caption, in file order, filled from ReadDialogValues. Confirmar writes the fields back through
 * WriteDialogValues and closes only when that succeeds. Restaurar Padrão refills the fields from
 * the dialog defaults without touching the file. TFormAjuEti1 and TFormAjuEti2 only choose the
 * file and the caption.
 */
#include "labels/LabelLayoutScreen.h"
#include "ui_LabelLayoutScreen.h"

#include "platform/MessageScreen.h"
#include "labels/LabelLayoutRules.h"
#include "base/Errors.h"
#include "platform/KeyHandling.h"
#include "platform/Wiring.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace labels {

LabelLayoutScreen::LabelLayoutScreen(const LayoutFile &file, const QString &caption, QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::LabelLayoutForm>()), m_file(file)
{
    ui->setupUi(this);
    setWindowTitle(caption);
    QWidget *previous = nullptr;
    for (int i = 0; i < file.captions.size(); ++i) {
        auto *box = new QLineEdit(ui->Fields);
        // Boxes and labels are numbered from 1 in file order, so Edit3 holds the file's third
        // line.
        box->setObjectName(QStringLiteral("Edit%1").arg(i + 1));
        auto *label = new QLabel(file.captions[i], ui->Fields);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        label->setBuddy(box);
        ui->fieldsLayout->addRow(label, box);
        // The tab order follows the file's lines and ends at Confirmar.
        if (previous)
            setTabOrder(previous, box);
        previous = box;
        m_fields.append(box);
    }
    if (previous)
        setTabOrder(previous, ui->BitBtn1);

    vx::Wiring<LabelLayoutScreen> wire(this);
    wire.click("BitBtn1", &LabelLayoutScreen::BitBtn1Click);
    wire.click("BitBtn2", [this] { reject(); });
    wire.click("BitBtn3", &LabelLayoutScreen::BitBtn3Click);
    vx::installEnterAsTab(this);

    const QStringList values = ReadDialogValues(m_file);
    for (int i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setText(values.value(i));
}

LabelLayoutScreen::~LabelLayoutScreen() = default;

void LabelLayoutScreen::BitBtn1Click()
{
    QStringList values;
    for (QLineEdit *box : m_fields)
        values.append(box->text());
    // When writing fails, the message is shown and the dialog stays open with the typed values.
    try {
        WriteDialogValues(m_file, values);
    } catch (const vx::Error &e) {
        // Closing as if saved would leave the labels printing where they did before.
        ShowMessageBox(QStringLiteral("Atenção"), e.message(), QStringLiteral("1"));
        return;
    }
    accept();
}

void LabelLayoutScreen::BitBtn3Click()
{
    // Only the fields change; the file keeps its old values until Confirmar.
    for (int i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setText(m_file.dialogDefaults.value(i));
}

} // namespace labels

TFormAjuEti1::TFormAjuEti1(QWidget *parent)
    : LabelLayoutScreen(labels::LargeLabelFile(), QStringLiteral(".: Ajustar Etiqueta :."), parent)
{
}

TFormAjuEti2::TFormAjuEti2(QWidget *parent)
    : LabelLayoutScreen(labels::SmallLabelFile(), QStringLiteral(".: Ajusta Etiqueta :."), parent)
{
}
