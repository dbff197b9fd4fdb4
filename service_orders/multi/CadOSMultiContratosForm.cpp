/*
 * Opens the orders for the contracts of one category, or of all, adding the place of service and
 * the defect text to the shared fields. The button runs cadastrar(), which reads the form, counts
 * the contracts, asks for confirmation with that count and only then opens the orders. The dialog
 * stays open afterwards, so another category can follow.
 */
#include "service_orders/multi/CadOSMultiContratosForm.h"

#include "service_orders/multi/abre_multi.h"

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString C(const char* s) { return QString::fromUtf8(s); }
// The combo entry and the test in cadastrar() both use this constant, so they cannot drift apart.
const QString kTodos = C(":: Todos");

} // namespace

TCadOSMultiContratosForm::TCadOSMultiContratosForm(QWidget* parent) : TCadOSMultiBase(C("cr"), true, parent)
{
    setObjectName(C("CadOSMultiContratosForm"));
    local_ = new QComboBox(this);
    local_->setObjectName(C("cb_local"));
    local_->addItem(QString());
    local_->addItems(os::descricoes_grupofin(DM->Database, DM->empresa(), C("OSLC")));
    categoria_ = new QComboBox(this);
    categoria_->setObjectName(C("cb_categoria"));
    categoria_->addItem(kTodos);
    categoria_->addItems(os::descricoes_grupofin(DM->Database, DM->empresa(), C("catcr")));
    defeito_ = new QPlainTextEdit(this);
    defeito_->setObjectName(C("mm_defeito"));
    incluiObs_ = new QCheckBox(C("Incluir no Defeito Relatado as Observações do contrato."), this);
    incluiObs_->setObjectName(C("ck_inclui_obs"));
    // The base class has filled rows 0 to 2, so this is row 3.
    const int l = grade()->rowCount();
    grade()->addWidget(new QLabel(C("Local de Atendimento:")), l, 0);
    grade()->addWidget(local_, l, 1);
    grade()->addWidget(new QLabel(C("Categoria do Contrato")), l, 2);
    grade()->addWidget(categoria_, l, 3);
    corpo()->addWidget(new QLabel(C("Defeito Relatado:")));
    corpo()->addWidget(defeito_, 1);
    corpo()->addWidget(incluiObs_);
    connect(botaoCadastrar(), &QPushButton::clicked, this, [this] { cadastrar(); });
    resize(760, 460);
}

// The list is empty when a date is malformed, no contract matches, the user declines or the
// database fails; the button ignores it.
QStringList TCadOSMultiContratosForm::cadastrar()
{
    osmulti::PorContrato p;
    if (!comum(p.comum))
        return {};
    p.local = local_->currentText();
    // The entry for all contracts travels as an empty category, to the count and the opening
    // alike.
    p.categoria = categoria_->currentText() == kTodos ? QString() : categoria_->currentText();
    p.defeito = defeito_->toPlainText();
    p.incluiObs = incluiObs_->isChecked();
    try {
        // Counting first avoids asking for confirmation when there is nothing to open.
        const int n = osmulti::conta_contratos(DM->Database, DM->empresa(), p.categoria);
        if (n == 0) {
            ui::show({C("Nenhum contrato foi localizado!"), C("ATENÇÃO"), ui::Icon::Warning, ui::Buttons::Ok});
            return {};
        }
        if (!confirma(C("Total de Contratos: ") + QString::number(n)))
            return {};
        const QStringList numeros = osmulti::abre_por_contrato(DM->Database, p, cfg_, sessao());
        ui::show({C("OSs de contratos cadastradas com sucesso!"), C("Sucesso"), ui::Icon::Information, ui::Buttons::Ok});
        return numeros;
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return {};
    }
}

void abre_os_multi_contratos(QWidget* pai)
{
    TCadOSMultiContratosForm f(pai);
    ui::execDialog(f);
}
