#include "registries/servicos/BuscaServForm.h"

#include "core/DM.h"
#include "core/config.h"
#include "platform/ui/Messages.h"

#include <QLineEdit>

namespace {
constexpr int kPrecoBusca1 = 4; // the three price columns follow Código, Descrição, UN, Grupo
} // namespace

TBuscaServForm::TBuscaServForm(RecebeServico* receptor, QWidget* parent)
    : ui::BuscaDialog(DM->Database, QStringLiteral("Localizar Serviço"), {QStringLiteral("Descrição"), QStringLiteral("Código")},
                      {{QStringLiteral("NSERVICO"), QStringLiteral("Código"), 80},
                       {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 320},
                       {QStringLiteral("UNIDADE"), QStringLiteral("UN"), 40},
                       {QStringLiteral("GRUPO"), QStringLiteral("Grupo"), 140},
                       {QStringLiteral("VALOR"), QString(), 90, Qt::AlignRight | Qt::AlignVCenter, QString(), true},
                       {QStringLiteral("VALOR2"), QString(), 90, Qt::AlignRight | Qt::AlignVCenter, QString(), true},
                       {QStringLiteral("VALOR3"), QString(), 90, Qt::AlignRight | Qt::AlignVCenter, QString(), true}},
                      parent),
      receptor_(receptor)
{
    setObjectName(QStringLiteral("BuscaServForm"));
    resize(900, 460);
    setOrdem(1);
    setFicaSemEscolha(true);
}

void TBuscaServForm::pesquisa(const QString& texto)
{
    texto_->setText(texto);
    pesquisar();
}

void TBuscaServForm::escondePrecos()
{
    semPrecos_ = true;
}

db::Consulta TBuscaServForm::consulta(int criterio, const QString& texto)
{
    QVariantHash p;
    const QString sql = busca_servicos(DM->empresa(), criterio == 1 ? CriterioServico::Codigo : CriterioServico::Descricao, texto,
                                       QString(), p);
    return {sql, p};
}

bool TBuscaServForm::entrega(const QVariantMap& l)
{
    if (receptor_) {
        ServicoEscolhido s;
        s.nservico = l.value(QStringLiteral("NSERVICO")).toString();
        s.descricao = l.value(QStringLiteral("DESCRICAO")).toString();
        s.unidade = l.value(QStringLiteral("UNIDADE")).toString();
        s.grupo = l.value(QStringLiteral("GRUPO")).toString();
        s.valor = l.value(QStringLiteral("VALOR")).toDouble();
        s.valor2 = l.value(QStringLiteral("VALOR2")).toDouble();
        s.valor3 = l.value(QStringLiteral("VALOR3")).toDouble();
        receptor_->recebe_servico(s);
    }
    return true;
}

void TBuscaServForm::showEvent(QShowEvent* e)
{
    ui::BuscaDialog::showEvent(e);
    const int tabelas = config::tabelas_preco_servico();
    for (int i = 0; i < 3; ++i) {
        grade_->setTitulo(kPrecoBusca1 + i, config::nome_tabela_servico(i + 1));
        grade_->setCampoVisivel(kPrecoBusca1 + i, !semPrecos_ && i < tabelas);
    }
    if (!texto_->text().isEmpty())
        grade_->setFocus();
}

void busca_servico(RecebeServico* receptor, const QString& variavel, const QString& texto, QWidget* parent)
{
    TBuscaServForm f(receptor, parent);
    f.variavel = variavel;
    if (!texto.isEmpty())
        f.pesquisa(texto);
    ui::execDialog(f);
}
