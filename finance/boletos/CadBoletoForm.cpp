/*
 * Edits the boleto of one receivable. The constructor reads the row, fills the boxes and remembers
 * their texts; while the user types, the daily interest percentage and its amount recalculate each
 * other; saving validates the boxes and sends just the columns whose text changed. Two snapshots
 * carry this: boleto_ is the row as read, passed along with the save, and mostrados_ holds the
 * texts as first shown. Without a boleto the boxes stay blank and saving is disabled.
 */
#include "finance/boletos/CadBoletoForm.h"

#include "core/DM.h"
#include "core/documentos/linhas.h"
#include "finance/boletos/lista_boletos.h"
#include "platform/db/Error.h"
#include "platform/money/Dinheiro.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString numero(const money::Decimal& v, int casas) { return ui::MoneyEdit::formata(v, casas); }
// A null column shows as an empty box, not as zero, so the two stay distinct on screen and when
// read back.
QString numero(const QVariant& v, int casas) { return v.isNull() ? QString() : numero(documentos::decimal(v), casas); }
// An empty box is null; a malformed number is refused before anything is written.
std::optional<money::Decimal> le_decimal(QLineEdit* e, bool* ok)
{
    const QString t = e->text().trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The signs are dropped before parsing: "2%" is read as "2".
    const std::optional<money::Decimal> v = money::Decimal::le(QString(t).remove(QLatin1Char('%')).remove(QStringLiteral("R$")));
    // The flag is only ever lowered here, never raised, so the caller must start it at true and
    // may share it among several boxes. It is also what separates a malformed box from an empty
    // one, since both return no value.
    if (!v)
        *ok = false;
    return v;
}
QVariant le_numero(QLineEdit* e, bool* ok) { return documentos::coluna(le_decimal(e, ok)); }
QLineEdit* so_leitura(QWidget* pai, const QString& texto)
{
    auto* e = new QLineEdit(texto, pai);
    e->setReadOnly(true);
    return e;
}
QComboBox* opcoes(QWidget* pai, const char* nome, const QStringList& itens, const QString& atual)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->addItems(itens);
    // A stored value outside the fixed list is added as an extra item; otherwise the box would
    // show the first option in its place. The search is exact and case-sensitive. With an empty
    // value the first item stays selected.
    if (!atual.isEmpty() && c->findText(atual) < 0)
        c->addItem(atual);
    c->setCurrentText(atual);
    return c;
}
} // namespace

// Reads in two steps: the receivable's data by idcontarec, then the boleto row by the IDBOLETO
// found there. If either is not found, boleto_ stays empty. Database errors are not caught here
// and reach whoever creates the form.
TCadBoletoForm::TCadBoletoForm(int idcontarec, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CadBoletoForm"));
    setWindowTitle(QStringLiteral("Boleto"));
    dados_ = boletos::le_dados_boleto(DM->Database, idcontarec);
    if (!dados_.isEmpty())
        if (auto b = boletos::le_boleto(DM->Database, dados_.value(QStringLiteral("IDBOLETO")).toInt()))
            boleto_.emplace(std::move(*b));
    if (boleto_) {
        // the boxes show the row the save compares with
        for (const QString& c : boletos::campos_boleto())
            dados_[c] = boleto_->value(c);
    } else {
        // Without the boleto row the receivable's data is dropped too, and the empty map is what
        // disables the save button below.
        dados_.clear();
    }
    // The base for converting between the interest percentage and its daily amount, kept as a
    // number so the handlers need not parse the header box.
    valor_ = documentos::decimal(dados_.value(QStringLiteral("VALOR")));
    auto data = [this](const char* c) { return dados_.value(QString::fromLatin1(c)).toDate().toString(QStringLiteral("dd/MM/yyyy")); };

    auto* cab = new QGridLayout;
    cab->addWidget(new QLabel(QStringLiteral("Cliente:")), 0, 0);
    cab->addWidget(so_leitura(this, dados_.value(QStringLiteral("IDCLIENTE")).toString()), 0, 1);
    cab->addWidget(so_leitura(this, dados_.value(QStringLiteral("CLIENTE")).toString()), 0, 2, 1, 3);
    cab->addWidget(new QLabel(QStringLiteral("Nº Documento:")), 1, 0);
    cab->addWidget(so_leitura(this, dados_.value(QStringLiteral("NDOC")).toString()), 1, 1);
    cab->addWidget(new QLabel(QStringLiteral("Parcela:")), 1, 2);
    cab->addWidget(so_leitura(this, dados_.value(QStringLiteral("PARCELA")).toString()), 1, 3);
    cab->addWidget(new QLabel(QStringLiteral("Emissão:")), 2, 0);
    cab->addWidget(so_leitura(this, data("DATACAD")), 2, 1);
    cab->addWidget(new QLabel(QStringLiteral("Vencimento:")), 2, 2);
    cab->addWidget(so_leitura(this, data("DATAVENCTO")), 2, 3);
    cab->addWidget(new QLabel(QStringLiteral("Valor:")), 3, 0);
    cab->addWidget(so_leitura(this, QStringLiteral("R$ ") + numero(valor_, 2)), 3, 1);

    auto* f = new QFormLayout;
    nosso_ = new QLineEdit(dados_.value(QStringLiteral("NOSSONUMERO")).toString(), this);
    nosso_->setObjectName(QStringLiteral("NOSSONUMERO"));
    especie_ = opcoes(this, "ESPECIE2", {"DM", "DS", "NP", "DV", "PD"}, dados_.value(QStringLiteral("ESPECIE2")).toString());
    aceite_ = opcoes(this, "ACEITE", {QStringLiteral("Sim"), QStringLiteral("Não")}, dados_.value(QStringLiteral("ACEITE")).toString());
    // The percentage has four decimals and the amounts two; the handlers that rewrite these boxes
    // use the same scales.
    percentual_ = new QLineEdit(numero(dados_.value(QStringLiteral("MORADIARIAP")), 4), this);
    percentual_->setObjectName(QStringLiteral("MORADIARIAP"));
    mora_ = new QLineEdit(numero(dados_.value(QStringLiteral("MORADIARIA")), 2), this);
    mora_->setObjectName(QStringLiteral("MORADIARIA"));
    multa_ = new QLineEdit(numero(dados_.value(QStringLiteral("MULTA")), 2), this);
    multa_->setObjectName(QStringLiteral("MULTA"));
    instrucao_ = new QPlainTextEdit(dados_.value(QStringLiteral("INSTRUCAO")).toString(), this);
    instrucao_->setObjectName(QStringLiteral("INSTRUCAO"));
    demonstrativo_ = new QPlainTextEdit(dados_.value(QStringLiteral("DEMONSTRATIVO")).toString(), this);
    demonstrativo_->setObjectName(QStringLiteral("DEMONSTRATIVO"));
    completo_ = new QLineEdit(dados_.value(QStringLiteral("NOSSONUMCOMPLETO")).toString(), this);
    completo_->setObjectName(QStringLiteral("NOSSONUMCOMPLETO"));
    completo_->setMaxLength(30);
    carac_ = opcoes(this, "CARAC", {QStringLiteral("Simples"), QStringLiteral("Descontada"), QStringLiteral("Vinculada")},
                    dados_.value(QStringLiteral("CARAC")).toString());
    taxa_ = new QLineEdit(numero(dados_.value(QStringLiteral("VALORTAXA")), 2), this);
    taxa_->setObjectName(QStringLiteral("VALORTAXA"));
    instrucao_->setMaximumHeight(80);
    demonstrativo_->setMaximumHeight(80);
    // The object name doubles as the column name in CONTASREC_BOLETOS, so renaming one of these
    // boxes would ask for the limit of another column.
    for (QWidget* w : std::initializer_list<QWidget*>{instrucao_, demonstrativo_, completo_})
        ui::limita(w, QStringLiteral("CONTASREC_BOLETOS"), w->objectName());
    // figures, read as numbers
    for (QWidget* w : std::initializer_list<QWidget*>{nosso_, percentual_, mora_, multa_, taxa_})
        ui::naoGravada(w);
    const auto rotulo = [](const char* coluna) { return boletos::rotulo_boleto(QString::fromLatin1(coluna)); };
    auto* mora = new QHBoxLayout;
    mora->addWidget(percentual_);
    mora->addWidget(new QLabel(QStringLiteral(" %")));
    mora->addWidget(new QLabel(boletos::rotulo_boleto(QStringLiteral("MORADIARIA"))));
    mora->addWidget(mora_);
    f->addRow(rotulo("NOSSONUMERO") + u':', nosso_);
    f->addRow(rotulo("ESPECIE2") + u':', especie_);
    f->addRow(rotulo("ACEITE") + u':', aceite_);
    f->addRow(QStringLiteral("Mora Diária:"), mora);
    f->addRow(rotulo("MULTA"), multa_);
    f->addRow(rotulo("INSTRUCAO") + u':', instrucao_);
    f->addRow(rotulo("DEMONSTRATIVO"), demonstrativo_);
    f->addRow(rotulo("NOSSONUMCOMPLETO"), completo_);
    f->addRow(rotulo("CARAC"), carac_);
    f->addRow(rotulo("VALORTAXA"), taxa_);

    auto* gravar = ui::botao(this, QStringLiteral("bt_gravar"), QStringLiteral("Gravar"));
    auto* cancelar = ui::botao(this, QStringLiteral("bt_cancelar"), QStringLiteral("Cancelar"));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(gravar);
    botoes->addWidget(cancelar);
    auto* v = new QVBoxLayout(this);
    v->addLayout(cab);
    v->addLayout(f);
    v->addLayout(botoes);
    resize(620, 560);

    // textEdited fires for the user's typing but not for setText, so each handler can write the
    // other's box without the two calling each other in a loop.
    connect(percentual_, &QLineEdit::textEdited, this, &TCadBoletoForm::percentualDigitado);
    connect(mora_, &QLineEdit::textEdited, this, &TCadBoletoForm::valorDigitado);
    connect(gravar, &QPushButton::clicked, this, &TCadBoletoForm::gravar);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    if (dados_.isEmpty())
        gravar->setEnabled(false);
    // Has to come after every box is filled: gravar takes any difference from these texts as an
    // edit by the user.
    mostrados_ = textos();
}

// Keyed by column. The keys must match those gravar puts in its map: a column missing here would
// read as empty both before and after, and its changes would never be saved.
QMap<QString, QString> TCadBoletoForm::textos() const
{
    return {{QStringLiteral("NOSSONUMERO"), nosso_->text()},
            {QStringLiteral("ESPECIE2"), especie_->currentText()},
            {QStringLiteral("ACEITE"), aceite_->currentText()},
            {QStringLiteral("MORADIARIAP"), percentual_->text()},
            {QStringLiteral("MORADIARIA"), mora_->text()},
            {QStringLiteral("MULTA"), multa_->text()},
            {QStringLiteral("INSTRUCAO"), instrucao_->toPlainText()},
            {QStringLiteral("DEMONSTRATIVO"), demonstrativo_->toPlainText()},
            {QStringLiteral("NOSSONUMCOMPLETO"), completo_->text()},
            {QStringLiteral("CARAC"), carac_->currentText()},
            {QStringLiteral("VALORTAXA"), taxa_->text()}};
}

// Percentage to amount, on each keystroke. An empty box counts as zero; a malformed number leaves
// the amount alone and shows no message, as the user may still be typing.
void TCadBoletoForm::percentualDigitado()
{
    bool ok = true;
    const std::optional<money::Decimal> p = le_decimal(percentual_, &ok);
    if (ok)
        mora_->setText(numero(money::mora_diaria(valor_, p.value_or(money::Decimal())), 2));
}

// Amount to percentage, the reverse: on a value of 200,00, a daily 0,50 gives 0,50 / 200 * 100 =
// 0,2500. A zero value is skipped because it is the divisor. The percentage text changes along
// with the amount, so both columns can end up in the save.
void TCadBoletoForm::valorDigitado()
{
    bool ok = true;
    const std::optional<money::Decimal> m = le_decimal(mora_, &ok);
    if (ok && !valor_.zero())
        percentual_->setText(numero(m.value_or(money::Decimal()) / valor_ * money::Decimal(100), 4));
}

// Reads and checks the boxes before anything is written; each refusal puts the focus on the box at
// fault and keeps the form open.
void TCadBoletoForm::gravar()
{
    bool ok = true;
    QVariantMap v;
    bool nossoOk = false;
    const qint64 nn = nosso_->text().trimmed().toLongLong(&nossoOk);
    // Empty is allowed and becomes null. Anything else must be a whole number above zero: "12a",
    // "0" and "-5" are refused.
    if (!nosso_->text().trimmed().isEmpty() && (!nossoOk || nn <= 0)) {
        ui::erro(QStringLiteral("Nosso número inválido."));
        nosso_->setFocus();
        return;
    }
    v[QStringLiteral("NOSSONUMERO")] = nosso_->text().trimmed().isEmpty() ? QVariant() : QVariant(nn);
    v[QStringLiteral("ESPECIE2")] = especie_->currentText();
    v[QStringLiteral("ACEITE")] = aceite_->currentText();
    QLineEdit* invalida = nullptr;
    for (auto [coluna, caixa] : {std::pair{"MORADIARIAP", percentual_}, {"MORADIARIA", mora_}, {"MULTA", multa_}, {"VALORTAXA", taxa_}}) {
        v[QString::fromLatin1(coluna)] = le_numero(caixa, &ok);
        // ok stays false after the first bad box, so the test on invalida keeps that first one:
        // with MULTA malformed and VALORTAXA correct, the focus goes to MULTA.
        if (!ok && !invalida)
            invalida = caixa;
    }
    if (invalida) {
        ui::erro(QStringLiteral("Valor inválido, proceda a correção."));
        invalida->setFocus();
        invalida->selectAll();
        return;
    }
    // The cuts apply to the value to be written; the comparison below still uses the whole text.
    v[QStringLiteral("INSTRUCAO")] = instrucao_->toPlainText().left(600);
    v[QStringLiteral("DEMONSTRATIVO")] = demonstrativo_->toPlainText().left(2000);
    v[QStringLiteral("NOSSONUMCOMPLETO")] = completo_->text();
    v[QStringLiteral("CARAC")] = carac_->currentText();
    // The save below dereferences boleto_, so an empty one must stop here.
    if (!boleto_)
        return;
    // only what the user changed: a column another terminal wrote meanwhile keeps its value
    const QMap<QString, QString> agora = textos();
    QVariantMap mudados;
    // Compares texts, not numbers. A stored 0.12341 shown as 0,1234 is not rewritten in its
    // rounded form unless the box changes, and an edit that is undone sends nothing.
    for (auto it = v.cbegin(); it != v.cend(); ++it)
        if (agora.value(it.key()) != mostrados_.value(it.key()))
            mudados.insert(it.key(), it.value());
    try {
        // Passes the row read at opening next to the changes, not a fresh one. After a database
        // error the form stays open with what was typed.
        boletos::grava_dados_boleto(DM->Database, *boleto_, mudados);
    } catch (const db::Error& e) {
        ui::erro(e.message());
        return;
    }
    accept();
}
