#include "quotes/impressao/ImpOrcamentoConfigForm.h"

#include "platform/ui/Messages.h"
#include "quotes/impressao/ImpressaoOrcamento.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString F(const char* s) { return QString::fromUtf8(s); }

QCheckBox* caixa(QWidget* pai, const QString& nome, const char* texto)
{
    auto* c = new QCheckBox(F(texto), pai);
    c->setObjectName(nome);
    return c;
}

QLineEdit* edicao(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(F(nome));
    e->setMaxLength(100);
    return e;
}

QComboBox* alinhamento(QWidget* pai, const char* nome)
{
    auto* c = new QComboBox(pai);
    c->setObjectName(F(nome));
    c->addItems({F("Alinhado a Esquerda"), F("Centralizado")});
    return c;
}

} // namespace

TImpOrcamentoConfigForm::TImpOrcamentoConfigForm(const QVariant& idorcamento, const QString& pastaPrograma, QWidget* parent)
    : QDialog(parent), id_(idorcamento), pasta_(pastaPrograma)
{
    setObjectName(F("ImpOrcamentoConfigForm"));
    setWindowTitle(F("Configurações de Impressão"));
    auto* v = new QVBoxLayout(this);

    auto* modelo = new QGroupBox(F("Modelo de Impressão"), this);
    auto* ml = new QHBoxLayout(modelo);
    modelo_ = new QComboBox(modelo);
    modelo_->setObjectName(F("cb_modelo"));
    modelo_->addItems(orcimp::carrega_modelos(orcimp::pasta_modelos(pasta_)));
    modelo_->installEventFilter(this);
    ml->addWidget(modelo_);
    v->addWidget(modelo);

    auto* titulos = new QFormLayout;
    titulo_ = edicao(this, "ed_titulo");
    tituloItens_ = edicao(this, "ed_titulo_itens");
    tituloServicos_ = edicao(this, "ed_titulo_servicos");
    tituloObs_ = edicao(this, "ed_titulo_obs");
    titulos->addRow(F("Título:"), titulo_);
    titulos->addRow(F("Título Itens:"), tituloItens_);
    titulos->addRow(F("Título Serviços:"), tituloServicos_);
    titulos->addRow(F("Título Observações:"), tituloObs_);
    v->addLayout(titulos);

    auto* grupos = new QHBoxLayout;
    const auto grupo = [this, grupos](const char* titulo, const char* prefixo, Caixas& c) {
        auto* g = new QGroupBox(F(titulo), this);
        auto* gl = new QVBoxLayout(g);
        const QString p = QString::fromLatin1(prefixo);
        c.cod = caixa(g, p + F("cod"), "Código");
        c.un = caixa(g, p + F("un"), "UN");
        c.unitario = caixa(g, p + F("unitario"), "Valor Unitário");
        c.qtde = caixa(g, p + F("qtde"), "Qtde");
        c.total = caixa(g, p + F("total"), "Valor Total");
        c.totalg = caixa(g, p + F("totalg"), "Total Geral");
        for (QCheckBox* x : {c.cod, c.un, c.unitario, c.qtde, c.total, c.totalg})
            gl->addWidget(x);
        grupos->addWidget(g);
        return g;
    };
    QGroupBox* gi = grupo("Itens - Imprimir Colunas", "ck_itens_", itens_);
    grupo("Serviços - Imprimir Colunas", "ck_serv_", servicos_);
    // a switch of the RG/IE line kept in the file, never shown
    rgIe_ = caixa(gi, F("ck_itens_total2"), "60 Meses");
    rgIe_->hide();
    v->addLayout(grupos);

    totais_ = caixa(this, F("ck_totais"), "Totais do Orçamento");
    assCliente_ = caixa(this, F("ck_ass_cliente"), "Campo p/ Assinatura Cliente");
    assEmitente_ = caixa(this, F("ck_ass_emitente"), "Campo p/ Assinatura Emitente");
    for (QCheckBox* x : {totais_, assCliente_, assEmitente_})
        v->addWidget(x);
    auto* alin = new QFormLayout;
    intro_ = alinhamento(this, "cb_intro");
    obs_ = alinhamento(this, "cb_obs");
    alin->addRow(F("Texto Introdução:"), intro_);
    alin->addRow(F("Texto Observações:"), obs_);
    v->addLayout(alin);

    auto* botoes = new QHBoxLayout;
    auto* imprimir = new QPushButton(F("Imprimir"), this);
    imprimir->setObjectName(F("sBitBtn4"));
    auto* fechar = new QPushButton(F("Fechar Janela"), this);
    fechar->setObjectName(F("bt_fechar"));
    for (QPushButton* b : {imprimir, fechar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    v->addLayout(botoes);
    connect(imprimir, &QPushButton::clicked, this, &TImpOrcamentoConfigForm::imprimir);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(modelo_, &QComboBox::currentIndexChanged, this, &TImpOrcamentoConfigForm::modeloMudou);
    modeloMudou();
}

QString TImpOrcamentoConfigForm::configIni() const { return QDir(pasta_).filePath(F("config.ini")); }

void TImpOrcamentoConfigForm::showEvent(QShowEvent* e)
{
    if (!lido_) {
        lido_ = true;
        poe(orcimp::le_opcoes(configIni()));
    }
    QDialog::showEvent(e);
}

bool TImpOrcamentoConfigForm::eventFilter(QObject* o, QEvent* e)
{
    // the model list takes only Enter from the keyboard
    if (o == modelo_ && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        return k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Tab && k != Qt::Key_Backtab;
    }
    return QDialog::eventFilter(o, e);
}

void TImpOrcamentoConfigForm::poe(const orcimp::Opcoes& o)
{
    titulo_->setText(o.titulo);
    tituloItens_->setText(o.tituloItens);
    tituloServicos_->setText(o.tituloServicos);
    tituloObs_->setText(o.tituloObs);
    const auto marca = [](const Caixas& c, const orcimp::Opcoes::Colunas& k) {
        c.cod->setChecked(k.cod);
        c.un->setChecked(k.un);
        c.unitario->setChecked(k.unitario);
        c.qtde->setChecked(k.qtde);
        c.total->setChecked(k.total);
        c.totalg->setChecked(k.totalg);
    };
    marca(itens_, o.itens);
    marca(servicos_, o.servicos);
    rgIe_->setChecked(o.rgIe);
    totais_->setChecked(o.totais);
    assCliente_->setChecked(o.assCliente);
    assEmitente_->setChecked(o.assEmitente);
    intro_->setCurrentIndex(o.introCentro ? 1 : 0);
    obs_->setCurrentIndex(o.obsCentro ? 1 : 0);
    if (!o.modelo.isEmpty()) {
        const int i = modelo_->findText(o.modelo);
        if (i >= 0)
            modelo_->setCurrentIndex(i);
    }
}

orcimp::Opcoes TImpOrcamentoConfigForm::opcoes() const
{
    orcimp::Opcoes o;
    o.titulo = titulo_->text();
    o.tituloItens = tituloItens_->text();
    o.tituloServicos = tituloServicos_->text();
    o.tituloObs = tituloObs_->text();
    const auto le = [](const Caixas& c) {
        return orcimp::Opcoes::Colunas{c.cod->isChecked(),  c.un->isChecked(),    c.unitario->isChecked(),
                                       c.qtde->isChecked(), c.total->isChecked(), c.totalg->isChecked()};
    };
    o.itens = le(itens_);
    o.servicos = le(servicos_);
    o.rgIe = rgIe_->isChecked();
    o.totais = totais_->isChecked();
    o.assCliente = assCliente_->isChecked();
    o.assEmitente = assEmitente_->isChecked();
    o.modelo = modelo_->currentText();
    o.introCentro = intro_->currentIndex() == 1;
    o.obsCentro = obs_->currentIndex() == 1;
    return o;
}

void TImpOrcamentoConfigForm::modeloMudou()
{
    const bool duas = modelo_->currentText() == u"A4 2 vias";
    for (QWidget* w : std::initializer_list<QWidget*>{tituloServicos_, tituloObs_, servicos_.cod, servicos_.un, servicos_.unitario,
                                                      servicos_.qtde, servicos_.total, itens_.un, intro_, obs_})
        w->setEnabled(!duas);
}

void TImpOrcamentoConfigForm::imprimir()
{
    if (!id_.isValid() || id_.isNull() || id_.toInt() == 0)
        return;
    orcimp::imprime(id_, modelo_->currentText(), opcoes(), pasta_, this);
    accept();
}

void TImpOrcamentoConfigForm::done(int r)
{
    if (lido_ && !orcimp::grava_opcoes(configIni(), opcoes()))
        ui::erro(F("Não foi possível gravar as opções de impressão em %1.").arg(configIni()));
    QDialog::done(r);
}
