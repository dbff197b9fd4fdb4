#include "finance/promissoria/PromissoriaForms.h"

#include "core/DM.h"
#include "core/Telas.h"
#include "core/config.h"
#include "platform/db/Error.h"
#include "platform/report/PreviewDialog.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ui::Seam<void(QWidget*, const report::Document&)>& previa_instrumento()
{
    static ui::Seam<void(QWidget*, const report::Document&)> s([](QWidget* pai, const report::Document& d) { report::preview(d, pai); });
    return s;
}

namespace {
QLineEdit* texto(QWidget* pai, const char* nome, const QString& v)
{
    auto* e = new QLineEdit(v, pai);
    e->setObjectName(QString::fromLatin1(nome));
    return e;
}

ui::DateEdit* campoData(QWidget* pai, const char* nome, const QDate& d)
{
    auto* e = new ui::DateEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setDate(d);
    return e;
}

ui::MoneyEdit* dinheiro(QWidget* pai, const char* nome, money::Centavos v)
{
    auto* e = new ui::MoneyEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setDecimal(money::Decimal::de_centavos(v));
    return e;
}

// An empty value prints as 0,00, the instruments taking whatever the clerk leaves; a text that is
// no figure never gets this far ("Gerar" refuses it).
money::Centavos centavos(const ui::MoneyEdit* e) { return e->exato().value_or(money::Decimal()).centavos(); }

QHBoxLayout* botoes(QDialog* d, std::function<void()> gerar)
{
    auto* g = ui::botao(d, QStringLiteral("bt_gerar"), QStringLiteral("Gerar"));
    auto* f = ui::botao(d, QStringLiteral("bt_fechar"), QStringLiteral("Fechar Janela"));
    QObject::connect(g, &QPushButton::clicked, d, std::move(gerar));
    QObject::connect(f, &QPushButton::clicked, d, &QDialog::reject);
    auto* l = new QHBoxLayout;
    l->addStretch(1);
    l->addWidget(g);
    l->addWidget(f);
    return l;
}
} // namespace

NotaPromissoriaForm::NotaPromissoriaForm(const promissoria::NotaPromissoria& n, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NotaPromissoriaForm"));
    setWindowTitle(QStringLiteral("Nota Promissória"));
    emissao_ = campoData(this, "ed_emissao", n.emissao);
    vencimento_ = campoData(this, "ed_vencimento", n.vencimento);
    documento_ = texto(this, "tx_documento", n.documento);
    valor_ = dinheiro(this, "ed_valor", n.valor);
    credor_ = texto(this, "tx_credor", n.credor);
    cpfCredor_ = texto(this, "tx_cpf_credor", n.cpfCredor);
    pagavel_ = texto(this, "tx_pagavel", n.pagavel);
    emitente_ = texto(this, "tx_emitente", n.emitente);
    cpfEmitente_ = texto(this, "tx_cpf_emitente", n.cpfEmitente);
    endereco_ = texto(this, "tx_endereco", n.endereco);
    obs_ = texto(this, "tx_obs", n.observacoes);
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Data de Emissão"), emissao_);
    f->addRow(QStringLiteral("Vencimento:"), vencimento_);
    f->addRow(QStringLiteral("Documento:"), documento_);
    f->addRow(QStringLiteral("Valor:"), valor_);
    f->addRow(QStringLiteral("Nome do Credor:"), credor_);
    f->addRow(QStringLiteral("CPF/CNPJ:"), cpfCredor_);
    f->addRow(QStringLiteral("Pagável em:"), pagavel_);
    f->addRow(QStringLiteral("Emitente:"), emitente_);
    f->addRow(QStringLiteral("CPF/CNPJ:"), cpfEmitente_);
    f->addRow(QStringLiteral("Endereço:"), endereco_);
    f->addRow(QStringLiteral("Observações:"), obs_);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(f);
    todo->addLayout(botoes(this, [this] { gerar(); }));
    resize(520, height());
}

promissoria::NotaPromissoria NotaPromissoriaForm::nota() const
{
    return {emissao_->date(), vencimento_->date(), documento_->text(), centavos(valor_), credor_->text(), cpfCredor_->text(),
            pagavel_->text(), emitente_->text(), cpfEmitente_->text(), endereco_->text(), obs_->text()};
}

void NotaPromissoriaForm::gerar()
{
    if (!emissao_->confere() || !vencimento_->confere() || !valor_->confere())
        return;
    previa_instrumento()(this, promissoria::nota_promissoria(nota()));
}

DuplicataMercForm::DuplicataMercForm(const promissoria::Duplicata& d, QWidget* parent) : QDialog(parent), d_(d)
{
    setObjectName(QStringLiteral("DuplicataMercForm"));
    setWindowTitle(QStringLiteral("Duplicata Mercantil"));
    emissao_ = campoData(this, "ed_emissao", d.emissao);
    vencimento_ = campoData(this, "ed_vencimento", d.vencimento);
    fatura_ = texto(this, "tx_fatura", d.fatura);
    valorFatura_ = dinheiro(this, "ed_valor_fatura", d.valorFatura);
    numero_ = texto(this, "tx_duplicata", d.duplicata);
    valorDuplicata_ = dinheiro(this, "ed_valor_duplicata", d.valorDuplicata);
    praca_ = texto(this, "tx_praca", d.praca);
    sacado_ = texto(this, "tx_sacado", d.sacado);
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("Data de Emissão"), emissao_);
    f->addRow(QStringLiteral("Vencimento:"), vencimento_);
    f->addRow(QStringLiteral("Nº da Fatura:"), fatura_);
    f->addRow(QStringLiteral("Valor:"), valorFatura_);
    f->addRow(QStringLiteral("Nº da Duplicata:"), numero_);
    f->addRow(QStringLiteral("Valor:"), valorDuplicata_);
    f->addRow(QStringLiteral("Praça de Pagto:"), praca_);
    f->addRow(QStringLiteral("Nome do Sacado:"), sacado_);
    auto* todo = new QVBoxLayout(this);
    todo->addLayout(f);
    todo->addLayout(botoes(this, [this] { gerar(); }));
    resize(460, height());
}

promissoria::Duplicata DuplicataMercForm::duplicata() const
{
    promissoria::Duplicata d = d_;
    d.emissao = emissao_->date();
    d.vencimento = vencimento_->date();
    d.fatura = fatura_->text();
    d.valorFatura = centavos(valorFatura_);
    d.duplicata = numero_->text();
    d.valorDuplicata = centavos(valorDuplicata_);
    d.praca = praca_->text();
    d.sacado = sacado_->text();
    return d;
}

void DuplicataMercForm::gerar()
{
    if (!emissao_->confere() || !vencimento_->confere() || !valorFatura_->confere() ||
        !valorDuplicata_->confere())
        return;
    try {
        previa_instrumento()(this, promissoria::duplicata_mercantil(DM->Database, duplicata(), config::cabecalho(),
                                                                     config::logo_relatorio()));
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void registra_telas_promissoria()
{
    telas::registra_abertura(QStringLiteral("TNotaPromissoriaForm"), [](QWidget* pai, const QVariant& id) {
        NotaPromissoriaForm f(promissoria::le_nota(DM->Database, id.toInt(), QDate::currentDate()), pai);
        ui::execDialog(f);
    });
    telas::registra_abertura(QStringLiteral("TDuplicataMercForm"), [](QWidget* pai, const QVariant& id) {
        DuplicataMercForm f(promissoria::le_duplicata(DM->Database, id.toInt(), QDate::currentDate()), pai);
        ui::execDialog(f);
    });
}
