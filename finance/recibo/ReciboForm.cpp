#include "finance/recibo/ReciboForm.h"

#include "core/Telas.h"
#include "core/documentos/linhas.h"
#include "core/helpers.h"
#include "finance/recibo/abre_recibo.h"
#include "core/impressos/impressos.h"
#include "core/programa.h"
#include "platform/report/PreviewDialog.h"
#include "platform/textprint/TextPrinter.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/LimiteTexto.h"
#include "platform/ui/Messages.h"
#include "platform/ui/MoneyEdit.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString R(const char* s) { return QString::fromUtf8(s); }

QLineEdit* caixa_recibo(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QLatin1String(nome));
    ui::naoGravada(e); // a receipt is printed; its defaults go to the settings file
    return e;
}

QLabel* rotulo_recibo(QWidget* pai, const char* texto)
{
    return new QLabel(QString::fromUtf8(texto), pai);
}

} // namespace

TReciboForm::TReciboForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(R("ReciboForm"));
    setWindowTitle(R("Recibo"));
    auto* g = new QGridLayout;
    pagador_ = caixa_recibo(this, "sEdit1");
    valor_ = new ui::MoneyEdit(this);
    valor_->setObjectName(R("AdvEdit1"));
    valor_->setValue(0.0);
    valor_->setMaximumWidth(130);
    valor_->installEventFilter(this);
    extenso_ = caixa_recibo(this, "sEdit2");
    extenso2_ = caixa_recibo(this, "sEdit3");
    referente_ = caixa_recibo(this, "sEdit4");
    referente2_ = caixa_recibo(this, "sEdit5");
    cidade_ = caixa_recibo(this, "sEdit6");
    dia_ = caixa_recibo(this, "sEdit7");
    mes_ = caixa_recibo(this, "sEdit8");
    ano_ = caixa_recibo(this, "sEdit9");
    emitente_ = caixa_recibo(this, "sEdit10");
    titulo_ = caixa_recibo(this, "sEdit11");
    titulo_->setText(R("RECIBO"));
    dia_->setMaximumWidth(40);
    ano_->setMaximumWidth(60);

    g->addWidget(rotulo_recibo(this, "Título:"), 0, 0);
    g->addWidget(titulo_, 0, 1, 1, 3);
    g->addWidget(rotulo_recibo(this, "Recebi(emos) do Sr(a):"), 1, 0);
    g->addWidget(pagador_, 1, 1, 1, 3);
    g->addWidget(rotulo_recibo(this, "a quantia de:"), 2, 0);
    auto* quantia = new QHBoxLayout;
    quantia->addWidget(valor_);
    quantia->addWidget(extenso_, 1);
    g->addLayout(quantia, 2, 1, 1, 3);
    g->addWidget(extenso2_, 3, 1, 1, 3);
    g->addWidget(rotulo_recibo(this, "Correspondente a:"), 4, 0);
    g->addWidget(referente_, 4, 1, 1, 3);
    g->addWidget(referente2_, 5, 1, 1, 3);
    g->addWidget(rotulo_recibo(this, "E para clareza firmamos o presente."), 6, 0, 1, 4);
    auto* data = new QHBoxLayout;
    for (auto [rotulo, caixa] : {std::pair{"Cidade", cidade_}, {"dia", dia_}, {"mês (por extenso)", mes_}, {"ano", ano_}}) {
        data->addWidget(rotulo_recibo(this, rotulo));
        data->addWidget(caixa, caixa == cidade_ || caixa == mes_ ? 1 : 0);
    }
    g->addLayout(data, 7, 0, 1, 4);
    g->addWidget(rotulo_recibo(this, "Emitente:"), 8, 0);
    g->addWidget(emitente_, 8, 1, 1, 3);
    // the captions keep their width; the boxes take the rest
    for (int c = 1; c <= 3; ++c)
        g->setColumnStretch(c, 1);

    auto* caixaVias = new QGroupBox(R("Vias"), this);
    caixaVias->setObjectName(R("rg_vias"));
    auto* lv = new QHBoxLayout(caixaVias);
    vias_ = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        auto* b = new QRadioButton(i == 0 ? R("1 via") : R("2 vias"), caixaVias);
        b->setObjectName(i == 0 ? R("rb_1via") : R("rb_2vias"));
        vias_->addButton(b, i);
        lv->addWidget(b);
    }
    vias_->button(0)->setChecked(true);
    auto* caixaModelo = new QGroupBox(R("Modelo"), this);
    caixaModelo->setObjectName(R("rg_modelo"));
    auto* lm = new QHBoxLayout(caixaModelo);
    modelos_ = new QButtonGroup(this);
    const QStringList nomes = recibo::modelos();
    for (int i = 0; i < nomes.size(); ++i) {
        auto* b = new QRadioButton(nomes[i], caixaModelo);
        b->setObjectName(QStringLiteral("rb_modelo%1").arg(i));
        modelos_->addButton(b, i);
        lm->addWidget(b);
    }
    modelos_->button(0)->setChecked(true);
    connect(modelos_, &QButtonGroup::idClicked, this, [this] { modeloMudou(); });
    connect(modelos_, &QButtonGroup::idToggled, this, [this] { modeloMudou(); });

    auto* opcoes = new QHBoxLayout;
    opcoes->addWidget(caixaVias);
    opcoes->addWidget(caixaModelo, 1);

    auto* gerar = ui::botao(this, R("bt_gerar"), R("Gerar"));
    auto* fechar = ui::botao(this, R("bt_fechar"), R("Fechar Janela"));
    connect(gerar, &QPushButton::clicked, this, [this] { this->gerar(); });
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(valor_, &QLineEdit::editingFinished, this, [this] { extenso(); });
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(gerar);
    botoes->addWidget(fechar);

    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addLayout(opcoes);
    v->addStretch(1);
    v->addLayout(botoes);
    resize(720, 420);
}

bool TReciboForm::eventFilter(QObject* o, QEvent* e)
{
    if (o == valor_ && e->type() == QEvent::KeyRelease)
        extenso();
    return QDialog::eventFilter(o, e);
}

void TReciboForm::extenso()
{
    const auto v = valor_->decimal();
    extenso_->setText(v ? valor_extenso(v->centavos().reais()) : QString());
}

void TReciboForm::modeloMudou()
{
    const bool cupom = modelos_->checkedId() == int(recibo::Modelo::Cupom);
    if (cupom)
        vias_->button(0)->setChecked(true);
    for (auto* b : vias_->buttons())
        b->setEnabled(!cupom);
}

void TReciboForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (mostrado_)
        return;
    mostrado_ = true;
    const recibo::Padroes p = recibo::le_padroes(arquivo_programa(R("parametros.ini")));
    cidade_->setText(p.cidade);
    titulo_->setText(p.titulo);
    emitente_->setText(p.emitente);
    modelos_->button(p.modelo)->setChecked(true);
    modeloMudou();
    const QDate hoje = QDate::currentDate();
    dia_->setText(hoje.toString(R("dd")));
    ano_->setText(hoje.toString(R("yyyy")));
    mes_->setText(recibo::mes_extenso(hoje.month()));
    // what the caller handed over
    const auto texto = [this](const char* nome, QLineEdit* caixa) {
        const QVariant v = property(nome);
        if (v.isValid())
            caixa->setText(v.toString());
    };
    texto("pagador", pagador_);
    texto("extenso", extenso_);
    texto("referente", referente_);
    texto("referente2", referente2_);
    const QVariant v = property("valor");
    if (v.isValid())
        valor_->setExato(money::Decimal::de_centavos(documentos::decimal(v).centavos()));
}

void TReciboForm::done(int r)
{
    recibo::grava_padroes(arquivo_programa(R("parametros.ini")),
                          {cidade_->text(), titulo_->text(), emitente_->text(), modelos_->checkedId()});
    QDialog::done(r);
}

recibo::Modelo TReciboForm::modelo() const { return recibo::Modelo(std::max(0, modelos_->checkedId())); }

recibo::Recibo TReciboForm::recibo() const
{
    recibo::Recibo r;
    r.pagador = pagador_->text();
    const auto v = valor_->decimal();
    r.valor = v ? v->centavos() : money::Centavos();
    r.extenso = extenso_->text();
    r.extenso2 = extenso2_->text();
    r.referente = referente_->text();
    r.referente2 = referente2_->text();
    r.cidade = cidade_->text();
    r.dia = dia_->text();
    r.mes = mes_->text();
    r.ano = ano_->text();
    r.titulo = titulo_->text();
    r.emitente = emitente_->text();
    r.duasVias = vias_->checkedId() == 1;
    return r;
}

bool TReciboForm::gerar()
{
    if (!valor_->decimal()) {
        ui::aviso(R("Informe um valor válido em \"a quantia de:\"."));
        valor_->setFocus();
        return false;
    }
    const recibo::Recibo r = recibo();
    try {
        switch (modelo()) {
        case recibo::Modelo::JatoTinta:
            report::preview(recibo::pagina(r, recibo::emissor().cabecalho, recibo::logo()), this);
            break;
        case recibo::Modelo::Matricial:
            textprint::print(recibo::matricial(r, recibo::emissor().cabecalho), textprint::Options{}, this);
            break;
        case recibo::Modelo::Cupom:
            recibo::imprime_cupom(impressos::porta_impressora(arquivo_programa(R("config.ini"))),
                                  recibo::cupom(r, recibo::emissor(), QDateTime::currentDateTime()));
            break;
        }
    } catch (const textprint::Error& e) {
        ui::erro(e.message);
        return false;
    }
    return true;
}

namespace recibo {

void abre_recibo(const Abertura& a, QWidget* pai)
{
    telas::executa(QStringLiteral("TReciboForm"), pai, [&a](QDialog& d) {
        d.setProperty("pagador", a.pagador);
        if (a.valor.isValid())
            d.setProperty("valor", a.valor);
        if (!a.extenso.isEmpty())
            d.setProperty("extenso", a.extenso);
        d.setProperty("referente", a.referente);
        d.setProperty("referente2", a.referente2);
    });
}

} // namespace recibo
