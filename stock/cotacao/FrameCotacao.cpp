#include "stock/cotacao/FrameCotacao.h"

#include "core/DM.h"
#include "core/GuardaRegistros.h"
#include "core/email/abre_email.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "platform/db/Error.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/Messages.h"
#include "stock/cotacao/CotacaoForm.h"
#include "stock/cotacao/RelCotacaoForm.h"
#include "stock/cotacao/cotacoes.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

std::vector<ui::Coluna> colunas()
{
    const auto esq = Qt::AlignLeft | Qt::AlignVCenter;
    return {{S("NCOTACAO"), S("Número"), 70, esq},         {S("DATAEMISSAO"), S("Data do Emissão"), 100, esq},
            {S("DATAPRAZO"), S("Prazo"), 90, esq},          {S("FUNCIONARIO"), S("Funcionário"), 200, esq},
            {S("STATUS"), S("Status"), 90, esq},            {S("FORNECEDOR"), S("Fornecedor"), 280, esq}};
}

} // namespace

TFrameCotacao::TFrameCotacao(QWidget* parent) : ui::ListaFrame(DM->Database, colunas(), parent)
{
    setObjectName(S("FrameCotacao"));
    setTabela(S("COTACAO"), S("IDCOTACAO"));
    setCampoDescricao(S("NCOTACAO"));
    setNomePlanilha(S("Cotações p/ Compra"));
    grade_->setLayoutIni(arquivo_programa(S("tabelas.ini")), S("COTACAO"));
    setGuarda(guarda_registros());
    cadastrar_->setText(S("Nova Cotação"));
    criterio_->hide();
    texto_->hide();
    inativos_->hide();

    const auto botao = [this](const QString& texto, const char* nome) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        topo()->addWidget(b);
        return b;
    };
    imprimir_ = botao(S("Imprimir"), "bt_imprimir");
    email_ = botao(S("Enviar por E-mail"), "bt_email");
    transformar_ = botao(S("Transformar em Pedido de Compra"), "bt_transformar");

    const auto data = [this](const QString& rotulo, const char* nome) {
        filtros()->addWidget(new QLabel(rotulo, this));
        auto* d = new ui::DateEdit(this);
        d->setObjectName(QString::fromLatin1(nome));
        filtros()->addWidget(d);
        return d;
    };
    inicio_ = data(S("Período Inicial:"), "ed_inicio");
    fim_ = data(S("Período Final:"), "ed_fim");
    const auto texto = [this](const QString& rotulo, const char* nome) {
        filtros()->addWidget(new QLabel(rotulo, this));
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaxLength(150);
        filtros()->addWidget(e);
        connect(e, &QLineEdit::returnPressed, this, &TFrameCotacao::pesquisar);
        return e;
    };
    numero_ = texto(S("por Número:"), "ed_numero");
    fornecedor_ = texto(S("por Fornecedor:"), "ed_fornecedor");
    auto* status = new QGroupBox(S("por Status"), this);
    auto* hs = new QHBoxLayout(status);
    auto* grupo = new QButtonGroup(status);
    const auto opcao = [&](const QString& t, const char* nome) {
        auto* r = new QRadioButton(t, status);
        r->setObjectName(QString::fromLatin1(nome));
        grupo->addButton(r);
        hs->addWidget(r);
        return r;
    };
    todos_ = opcao(S("Todos"), "rb_todos");
    pendente_ = opcao(cotacao::pendente, "rb_pendente");
    concluido_ = opcao(cotacao::concluido, "rb_concluido");
    pendente_->setChecked(true);
    filtros2()->addWidget(status);
    filtros2()->addStretch();

    setPermissoes(permissoes_lista({}));
    connect(imprimir_, &QPushButton::clicked, this, &TFrameCotacao::imprimir);
    connect(email_, &QPushButton::clicked, this, &TFrameCotacao::enviarEmail);
    connect(transformar_, &QPushButton::clicked, this, &TFrameCotacao::transformar);
}

db::Consulta TFrameCotacao::consulta(int, const QString&)
{
    cotacao::Filtro f;
    f.inicio = inicio_->date();
    f.fim = fim_->date();
    f.status = todos_->isChecked() ? QString() : (pendente_->isChecked() ? cotacao::pendente : cotacao::concluido);
    f.numero = numero_->text();
    f.fornecedor = fornecedor_->text();
    f.ordem = grade()->colunas().at(size_t(grade()->ordem())).campo;
    f.desc = grade()->decrescente();
    return cotacao::sql_lista(DM->empresa(), f);
}

void TFrameCotacao::novo()
{
    const QVariant id = abre_cotacao(QVariant(), this);
    if (id.isValid())
        codigo = id;
}

void TFrameCotacao::edita(const QVariant& id)
{
    abre_cotacao(id, this);
}

bool TFrameCotacao::confirmaExclusao(const QVariantMap& r)
{
    return ui::show({S("Deseja excluir o registro selecionado?\rNúmero: ") + r.value(S("NCOTACAO")).toString(), S("Excluir"),
                     ui::Icon::Warning, ui::Buttons::YesNo})
           == ui::Answer::Yes;
}

void TFrameCotacao::exclui(const QVariant& id)
{
    cotacao::exclui(DM->Database, DM->empresa(), id);
}

QColor TFrameCotacao::corLinha(const QVariantMap& l) const
{
    return l.value(S("STATUS")).toString() == cotacao::concluido ? QColor(Qt::gray) : QColor(Qt::black);
}

QVariant TFrameCotacao::localizaSelecionada()
{
    const QVariant id = codigo;
    pesquisar();
    if (linhas() == 0)
        return {};
    if (!id.isValid() || !localiza(id)) {
        ui::mensagem(S("Registro não localizado!"), S("ERRO"), ui::Icon::Error);
        return {};
    }
    codigo = id;
    return id;
}

void TFrameCotacao::imprimir()
{
    if (linhas() == 0 || !codigo.isValid())
        return;
    mostra_relatorio_cotacao(codigo, this);
}

void TFrameCotacao::enviarEmail()
{
    if (linhas() == 0 || !codigo.isValid())
        return;
    const QVariantMap r = carrega(codigo);
    if (r.isEmpty()) {
        ui::mensagem(S("Registro não localizado!"), S("ERRO"), ui::Icon::Error);
        return;
    }
    const QString n = r.value(S("NCOTACAO")).toString();
    EnvioEmail e;
    // every participating supplier's addresses: the first as recipient, the others as copies
    QStringList para = cotacao::destinatarios(DM->Database, DM->empresa(), n);
    if (!para.isEmpty())
        e.email = para.takeFirst();
    e.copias = para;
    e.assunto = S("Pedido de Cotação");
    e.documento = {S("cotacao"), codigo, n};
    abre_envio_email(e, this);
}

void TFrameCotacao::transformar()
{
    const QVariant id = localizaSelecionada();
    if (!id.isValid())
        return;
    const QString n = linha(linhaAtual()).value(S("NCOTACAO")).toString();
    if (ui::show({S("Deseja criar um pedido de compra com os itens dessa cotação?\rNúmero: ") + n, S("Atenção"), ui::Icon::Warning,
                  ui::Buttons::YesNo})
        != ui::Answer::Yes)
        return;
    try {
        cotacao::transforma_em_pedido(DM->Database, DM->empresa(), id, QDate::currentDate());
    } catch (const db::Error& e) {
        ui::mensagem(e.message(), S("ERRO"), ui::Icon::Error);
        return;
    }
    ui::mensagem(S("Pedido de compra criado com sucesso!"), S("Sucesso"));
}
