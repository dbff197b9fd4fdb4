/*
 * Builds the screen that lists and edits one company's natures of operation. The constructor ties
 * each input to a column of the CFOP record, then hands the inherited line editor its callbacks
 * for listing, starting, checking, saving, deleting and asking. The company is read once, when the
 * form is built, and that same value goes into both the listing and the save, so they stay on one
 * company while the form is open. The database work itself is left to the functions the callbacks
 * call.
 */
#include "registries/cfop/CadCFOPForm.h"

#include "core/DM.h"
#include "core/config.h"
#include "platform/ui/Formulario.h"
#include "registries/cfop/cfop.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
// Returns the widget it was given, so the call can wrap the field's creation inside addRow. The
// pattern takes zero to four digits, so "510" or an empty field passes here; an empty inside-state
// code is only stopped by the check before saving. The field is the validator's parent and frees
// it.
QLineEdit* codigo(QLineEdit* e)
{
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), e));
    e->setMaximumWidth(80);
    return e;
}
} // namespace

TCadCFOPForm::TCadCFOPForm(QWidget* parent)
    : ui::EditorLista(DM->registro(QStringLiteral("CFOP")), {{QStringLiteral("NATUREZAOP"), QStringLiteral("Natureza da Operação")}},
                      parent),
      empresa_(nfemitente::empresa_fiscal())
{
    setObjectName(QStringLiteral("CadCFOPForm"));
    setWindowTitle(QStringLiteral("Cadastro de CFOP"));
    ui::Campos& c = campos();
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("CFOP dentro do estado:"), codigo(c.texto(QStringLiteral("CFOPDENTRO"), 4)));
    form->addRow(QStringLiteral("CFOP fora do estado:"), codigo(c.texto(QStringLiteral("CFOPFORA"), 4)));
    form->addRow(QStringLiteral("Natureza da Operação:"), c.texto(QStringLiteral("NATUREZAOP"), 60));
    QPlainTextEdit* info = c.memo(QStringLiteral("ANOTACOESNFE"), 2000);
    info->setMinimumHeight(120);
    form->addRow(QStringLiteral("Info Complementares:"), info);
    auto* marcas = new QGridLayout;
    marcas->addWidget(c.marca(QStringLiteral("ADDVENDA"), QStringLiteral("Incluir no pedido de venda")), 0, 0);
    marcas->addWidget(c.marca(QStringLiteral("ADDCOMPRA"), QStringLiteral("Incluir no pedido de compra")), 0, 1);
    marcas->addWidget(c.marca(QStringLiteral("CALCICMS"), QStringLiteral("Calcular ICMS")), 1, 0);
    marcas->addWidget(c.marca(QStringLiteral("CALCST"), QStringLiteral("Calcular ICMS ST")), 1, 1);
    form->addRow(QString(), marcas);

    ui::EditorLinhas& ed = editor();
    ed.acoes.linhas = [this](QStringList& col) { return cfops(DM->Database, empresa_, col); };
    ed.acoes.novo = [](db::Record& r) {
        inicia_cfop(r);
        return true;
    };
    // without the CFOP inside the state nothing is saved, and nothing said
    ed.acoes.confere = [this] { return !campos().le(QStringLiteral("CFOPDENTRO")).toString().trimmed().isEmpty(); };
    ed.acoes.grava = [this](db::Record& r) { grava_cfop(DM->Database, r, empresa_); };
    ed.acoes.exclui = [](db::Record& r) { exclui_cfop(DM->Database, r); };
    // The row is named from the grid line the question is about, not from the input fields.
    ed.acoes.pergunta = [this](int linha) -> std::optional<QString> {
        return QStringLiteral("Deseja excluir o registro selecionado?\n") + editor().valor(linha, QStringLiteral("NATUREZAOP")).toString();
    };
    monta(form, 320);
    resize(900, 460);
}
