#include "stock/lotes/CadLoteForm.h"

#include "core/DM.h"
#include "platform/db/Error.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "stock/lotes/lotes.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
db::Record lote(const QVariant& id)
{
    db::Record r = DM->registro(QStringLiteral("PRODUTOSLOTE"));
    if (id.isValid() && !id.isNull() && !r.load(id))
        throw db::Error(QStringLiteral("Registro não localizado!"));
    return r;
}
} // namespace

TCadLoteForm::TCadLoteForm(const QVariant& idlote, QWidget* parent) : ui::EditorRegistro(lote(idlote), parent)
{
    setObjectName(QStringLiteral("CadLoteForm"));
    setWindowTitle(QStringLiteral("Cadastro de Lote"));
    auto* corpo = new QWidget(this);
    auto* form = new QFormLayout(corpo);
    numero_ = campos_.texto(QStringLiteral("NUMEROLOTE"), 50);
    numero_->setEnabled(novo());
    form->addRow(QStringLiteral("Número:"), numero_);
    form->addRow(QStringLiteral("Data Inicio:"), campos_.data(QStringLiteral("DATAINICIO")));
    form->addRow(QStringLiteral("Validade:"), campos_.data(QStringLiteral("DATAFINAL")));
    form->addRow(QStringLiteral("Descrição:"), campos_.texto(QStringLiteral("NOMELOTE"), 200));
    form->addRow(QStringLiteral("Observações:"), campos_.memo(QStringLiteral("OBS"), 1000));
    campos_.poe(registro_);
    monta(corpo);
    resize(460, 340);
}

bool TCadLoteForm::confere()
{
    // a lot without a number is not saved, and nothing is said
    return !numero_->text().trimmed().isEmpty();
}

void TCadLoteForm::salva(db::Record& r)
{
    switch (grava_lote(DM->Database, r, DM->empresa())) {
    case GravacaoLote::NumeroExistente:
        throw db::Error(QStringLiteral("Lote já existente! Não é permitido ter dois ou mais lotes com números iguais."));
    case GravacaoLote::ValidadeAntesDoInicio:
        throw db::Error(QStringLiteral("A validade do lote não pode ser anterior à data de início."));
    case GravacaoLote::Gravado:
    case GravacaoLote::NumeroVazio:
        break;
    }
}

bool abre_cadastro_lote(const QVariant& idlote, QWidget* pai)
{
    try {
        TCadLoteForm f(idlote, pai);
        return ui::execDialog(f) == QDialog::Accepted;
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return false;
    }
}
