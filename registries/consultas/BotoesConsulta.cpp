#include "registries/consultas/BotoesConsulta.h"

#include "core/config.h"
#include "core/externos.h"
#include "platform/ui/Campos.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace consultas {

namespace {

// The window keeps painting while it waits; the user's clicks wait for the answer.
void aguarda()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

struct Espera
{
    Espera() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Espera() { QApplication::restoreOverrideCursor(); }
};

bool configurado(Servico s)
{
    if (endereco(s).isEmpty())
        return false;
    return s != Servico::Credito || !namespace_spc().isEmpty();
}

} // namespace

void habilita(QPushButton* botao, Servico s)
{
    const bool sim = configurado(s);
    botao->setEnabled(sim);
    botao->setToolTip(sim ? QString() : dica_sem_endereco(s));
}

void poe_resposta(QLineEdit* caixa, const QString& valor, const QString& rotulo, QStringList& notas)
{
    if (valor.isEmpty())
        return;
    const int limite = caixa->maxLength();
    if (valor.size() > limite)
        notas << u"%1: cortado em %2 caracteres (\"%3\")."_s.arg(rotulo).arg(limite).arg(valor.left(limite));
    caixa->setText(valor.left(limite));
}

void poe_uf(QComboBox* uf, const QString& valor, QStringList& notas)
{
    if (valor.isEmpty())
        return;
    const int i = uf->findText(valor.toUpper(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (i < 0 || valor.trimmed().isEmpty()) {
        notas << u"UF \"%1\" da resposta não é uma UF válida: não foi preenchida."_s.arg(valor.left(20));
        return;
    }
    uf->setCurrentIndex(i);
}

void avisa_notas(const QStringList& notas)
{
    if (!notas.isEmpty())
        ui::mensagem(u"A consulta preencheu os campos, com estas ressalvas:\n"_s + notas.join(u'\n'), u"ATENÇÃO"_s, ui::Icon::Warning);
}

void liga_cep_mapa(QPushButton* cep, QPushButton* mapa, const CamposEndereco& campos, QWidget* janela)
{
    habilita(cep, Servico::Cep);
    habilita(mapa, Servico::Mapa);
    QObject::connect(cep, &QPushButton::clicked, janela, [campos] { localiza_cep(campos); });
    QObject::connect(mapa, &QPushButton::clicked, janela, [campos] { visualiza_mapa(campos); });
}

void localiza_cep(const CamposEndereco& c)
{
    if (c.cep->text().trimmed().isEmpty()) {
        ui::mensagem(u"CEP nulo ou inválido."_s, u"Atenção"_s, ui::Icon::Warning);
        return;
    }
    Cep r;
    {
        Espera e;
        r = consulta_cep(c.cep->text(), aguarda);
    }
    if (!r.erro.isEmpty()) {
        ui::erro(r.erro);
        return;
    }
    QStringList notas;
    poe_uf(c.uf, r.uf, notas);
    if (!r.encontrado) {
        ui::mensagem(u"CEP não encontrado"_s, u"Atenção"_s, ui::Icon::Warning);
        return;
    }
    poe_resposta(c.endereco, r.endereco, u"Endereço"_s, notas);
    poe_resposta(c.bairro, r.bairro, u"Bairro"_s, notas);
    c.defineCidade(r.cidade);
    avisa_notas(notas);
}

void visualiza_mapa(const CamposEndereco& c)
{
    const QString texto = texto_mapa(c.cidade->currentText(), c.uf->currentText(), c.endereco->text(), c.numero->text(),
                                     c.cep->text());
    abre_endereco(endereco_mapa(endereco(Servico::Mapa), texto));
}

void consulta_credito_mostra(const QString& tipo, const QString& documento)
{
    if (documento.trimmed().isEmpty())
        return;
    const ContaSpc conta{config::login_spc(), config::senha_spc(), config::codigo_spc()};
    Credito r;
    {
        Espera e;
        r = consulta_credito(conta, tipo, documento, aguarda);
    }
    if (!r.erro.isEmpty()) {
        ui::erro(r.erro);
        return;
    }
    if (r.comRestricao)
        ui::mensagem(u"Existem restrições neste CPF/CNPJ."_s, u"** RESTRIÇÕES **"_s, ui::Icon::Warning);
    if (r.semRestricao)
        ui::mensagem(u"Não foi encontrado restrições neste CPF/CNPJ."_s, u"OK"_s, ui::Icon::Information);
}

// ---- the captcha panel ---------------------------------------------------------------------

PainelCnpj::PainelCnpj(QLineEdit* documento, std::function<void(const DadosCnpj&, QStringList&)> preenche, QWidget* pai)
    : QGroupBox(u"Consulta CNPJ - Receita Federal"_s, pai), documento_(documento), preenche_(std::move(preenche))
{
    setObjectName(u"pn_captcha"_s);
    auto* g = new QGridLayout(this);
    imagem_ = new QLabel(this);
    imagem_->setObjectName(u"img_captcha"_s);
    imagem_->setMinimumSize(180, 50);
    imagem_->setAlignment(Qt::AlignCenter);
    captcha_ = new QLineEdit(this);
    captcha_->setObjectName(u"ed_captcha"_s);
    captcha_->setMaxLength(20);
    ui::maiusculas(captcha_);
    auto* atualizar = new QLabel(u"<a href=\"captcha\">Atualizar Captcha</a>"_s, this);
    atualizar->setObjectName(u"lb_atualiza_captcha"_s);
    auto* localizar = ui::botao(this, u"bt_localiza_cnpj"_s, u"Localizar"_s);
    auto* cancelar = ui::botao(this, u"bt_cancela_cnpj"_s, u"Cancelar"_s);
    g->addWidget(imagem_, 0, 0, 2, 1);
    g->addWidget(new QLabel(u"Digite os caracteres da imagem:"_s, this), 0, 1, 1, 3);
    g->addWidget(captcha_, 1, 1);
    g->addWidget(localizar, 1, 2);
    g->addWidget(cancelar, 1, 3);
    g->addWidget(atualizar, 2, 0);
    g->setColumnStretch(1, 1);
    connect(atualizar, &QLabel::linkActivated, this, [this] { atualiza(); });
    connect(localizar, &QPushButton::clicked, this, [this] { localiza(); });
    connect(cancelar, &QPushButton::clicked, this, [this] { hide(); });
    connect(captcha_, &QLineEdit::returnPressed, this, [this] { localiza(); });
    hide();
}

void PainelCnpj::busca()
{
    if (documento_->text().trimmed().isEmpty())
        return;
    switch (tipo_documento(documento_->text())) {
    case Documento::Cnpj:
        if (atualiza())
            show();
        return;
    case Documento::Cpf:
        // the service fills a firm's data only: a CPF's captcha would lead nowhere
        ui::aviso(u"A busca de dados na Receita Federal está disponível somente para CNPJ (14 dígitos)."_s);
        return;
    case Documento::Invalido:
        ui::aviso(u"Serviço de busca para CNPJ (14 digitos) ou CPF (11 digitos)."_s);
        return;
    }
}

bool PainelCnpj::atualiza()
{
    SessaoCnpj::Captcha c;
    {
        Espera e;
        c = sessao_.captcha(documento_->text(), aguarda);
    }
    QPixmap figura;
    if (c.erro.isEmpty() && !figura.loadFromData(c.png, "PNG"))
        c.erro = u"O serviço de consulta de CNPJ não enviou a imagem do captcha."_s;
    if (!c.erro.isEmpty()) {
        ui::erro(c.erro);
        return false;
    }
    imagem_->setPixmap(figura);
    captcha_->clear();
    captcha_->setFocus();
    return true;
}

void PainelCnpj::localiza()
{
    if (captcha_->text().isEmpty()) {
        ui::aviso(u"É necessário digitar o captcha."_s);
        captcha_->setFocus();
        return;
    }
    if (tipo_documento(documento_->text()) != Documento::Cnpj)
        return;
    ResultadoCnpj r;
    {
        Espera e;
        r = sessao_.consulta(documento_->text(), captcha_->text(), aguarda);
    }
    if (!r.erro.isEmpty()) {
        ui::erro(r.erro);
        return;
    }
    if (!r.encontrado)
        return;
    QStringList notas = r.avisos;
    preenche_(r.dados, notas);
    hide();
    avisa_notas(notas);
}

} // namespace consultas
