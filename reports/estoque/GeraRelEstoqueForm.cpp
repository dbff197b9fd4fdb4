/*
 * Builds the stock report dialogs on a common base that creates the group, brand, location and
 * class choices on request. A constructor calls listas and classe for the choices it wants, and
 * consulta later copies them into the filter through preenche. Choices that were not created stay
 * null, so what a constructor calls decides which helpers its consulta may use. relatorio picks
 * the matching report form, and some options go only there and not into the query.
 */
#include "reports/estoque/GeraRelEstoqueForm.h"

#include "core/DM.h"
#include "registries/produtos/produtos.h"
#include "reports/estoque/RelEstoqForm.h"
#include "reports/estoque/relatorios_estoque.h"

#include "core/config.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace {
// Shared by the current stock and the minimum / maximum dialogs, so a change here reaches both.
const QStringList itensOrdemEstoque = {QStringLiteral("Empresa"),     QStringLiteral("Código"),          QStringLiteral("Descrição"),
                                   QStringLiteral("Grupo"),       QStringLiteral("Localização"),     QStringLiteral("Qtde Disponível"),
                                   QStringLiteral("Marca")};
}

// With the brand, "Grupo" and "Marca" share the row and "Localização" goes to column 0 of the
// next: listas(0) leaves row 1, column 1 free, where some dialogs put the class and another the
// status. Without it "Localização" moves up beside "Grupo" and marca_ stays null, which preenche
// reads as no brand.
void TGeraRelEstoqueBaseForm::listas(int linha, bool comMarca)
{
    // the current company's lists, whatever the company filter says
    const ListasEstoque l = listas_estoque(DM->Database, DM->empresa());
    grupo_ = lista(QStringLiteral("Grupo"), QStringList{QString()} + l.grupos, 0, QStringLiteral("cbGrupo"), linha);
    if (comMarca)
        marca_ = lista(QStringLiteral("Marca"), QStringList{QString()} + l.marcas, 0, QStringLiteral("cbMarca"), linha, 1);
    localiza_ = lista(QStringLiteral("Localização"), QStringList{QString()} + l.localizacoes, 0, QStringLiteral("cbLocaliza"),
                      comMarca ? linha + 1 : linha, comMarca ? 0 : 1);
}

void TGeraRelEstoqueBaseForm::classe(int linha, int coluna)
{
    classe_ = lista(QStringLiteral("Classe"), QStringList{QStringLiteral("Todas")} + classes_produto(), 0, QStringLiteral("rgClasse"), linha, coluna);
}

// A dialog that never called classe gets an empty string, so preenche also works without that
// choice.
QString TGeraRelEstoqueBaseForm::classeEscolhida() const
{
    return classe_ ? escolha(classe_) : QString();
}

// Needs listas to have run, because grupo_ and localiza_ are read unchecked; only the brand and
// the class may be absent. It takes the filter by reference to the common base, so each dialog
// passes its own derived filter and then sets the extra fields.
void TGeraRelEstoqueBaseForm::preenche(FiltroProdutosEstoque& f) const
{
    f.grupo = escolha(grupo_);
    f.marca = marca_ ? escolha(marca_) : QString();
    f.localiza = escolha(localiza_);
    f.classe = classeEscolhida();
}

TGeraRelEstoqueForm::TGeraRelEstoqueForm(QWidget* parent)
    : TGeraRelEstoqueBaseForm(QStringLiteral("Estoque Atual"), QStringLiteral("RELATÓRIO DE ESTOQUE"), parent)
{
    setObjectName(QStringLiteral("GeraRelEstoqueForm"));
    setGerarDesligadoNaPrevia(true);
    listas(0);
    classe(1, 1);
    status_ = lista(QStringLiteral("por Status"), {QStringLiteral("Todos"), QStringLiteral("Ativo"), QStringLiteral("Inativo")}, 1,
                    QStringLiteral("cbStatus"), 2);
    modelo_ = lista(QStringLiteral("Modelo"), {QStringLiteral("Modelo 1"), QStringLiteral("Modelo 2")}, 0, QStringLiteral("rgModelo"),
                    2, 1);
    somenteComEstoque_ = new QCheckBox(QStringLiteral("Somente com qtde em estoque"), grupoFiltros);
    somenteComEstoque_->setObjectName(QStringLiteral("ckQtde"));
    filtros()->addWidget(somenteComEstoque_, 3, 1, 1, 3);
    defineOrdens(itensOrdemEstoque, 2);
}

db::Consulta TGeraRelEstoqueForm::consulta() const
{
    auto f = filtro<FiltroEstoque>();
    preenche(f);
    f.status = escolha(status_);
    f.somenteComEstoque = somenteComEstoque_->isChecked();
    // relatorio makes the same test on the same combo. The two must agree, or the query of one
    // model would feed the layout of the other.
    f.modelo = modelo_->currentIndex() == 0 ? FiltroEstoque::Modelo::Um : FiltroEstoque::Modelo::Dois;
    return relatorio_estoque(f);
}

std::unique_ptr<TRelBaseForm> TGeraRelEstoqueForm::relatorio() const
{
    return std::make_unique<TRelEstoqForm>(modelo_->currentIndex() == 0 ? TRelEstoqForm::Modelo::Um : TRelEstoqForm::Modelo::Dois);
}

TGeraRelEstoqueMinForm::TGeraRelEstoqueMinForm(QWidget* parent)
    : TGeraRelEstoqueBaseForm(QStringLiteral("Relatório de Estoque Mínimo / Máximo"),
                              QStringLiteral("RELATÓRIO DE ESTOQUE MÍNIMO / MÁXIMO"), parent)
{
    setObjectName(QStringLiteral("GeraRelEstoqueMinForm"));
    setGerarDesligadoNaPrevia(true);
    // Only the class is created here. listas is not called, so consulta sets the class itself and
    // must not use preenche, which would read null lists.
    classe(0);
    filtro_ = lista(QStringLiteral("Filtro"),
                    {QStringLiteral("Produtos com estoque abaixo da qtde mínima"),
                     QStringLiteral("Produtos com estoque acima da qtde máxima")},
                    0, QStringLiteral("rgFiltro"), 1);
    defineOrdens(itensOrdemEstoque, 2);
}

db::Consulta TGeraRelEstoqueMinForm::consulta() const
{
    auto f = filtro<FiltroEstoqueMin>();
    f.classe = classeEscolhida();
    // Position 1 is the second item, above the maximum; the first item, below the minimum, gives
    // false.
    f.acimaMaximo = filtro_->currentIndex() == 1;
    return relatorio_estoque_min(f);
}

std::unique_ptr<TRelBaseForm> TGeraRelEstoqueMinForm::relatorio() const
{
    return std::make_unique<TRelEstoqueMinForm>();
}

namespace {
// Gives all three names, in table order, whatever number of tables is configured; the constructor
// cuts the list for display.
QStringList nomes_tabelas_preco()
{
    return {config::nome_tabela_preco(1), config::nome_tabela_preco(2), config::nome_tabela_preco(3)};
}
} // namespace

TGeraRelEstoqueTabelaForm::TGeraRelEstoqueTabelaForm(QWidget* parent)
    : TGeraRelEstoqueBaseForm(QStringLiteral("Tabela de Preço"), QStringLiteral("RELATÓRIO DE ESTOQUE - TABELA DE PREÇO"), parent)
{
    setObjectName(QStringLiteral("GeraRelEstoqueTabelaForm"));
    setGerarDesligadoNaPrevia(true);
    listas(0);
    classe(1, 1);
    // With two tables configured, mid(0, 2) offers the first two names; a count above three still
    // gives just the three.
    tabela_ = lista(QStringLiteral("Tabela de Preço"), nomes_tabelas_preco().mid(0, config::tabelas_preco()), 0,
                    QStringLiteral("cbTabela"), 2);
    auto marca = [this](const QString& texto, const QString& nome, int linha) {
        auto* c = new QCheckBox(texto, grupoFiltros);
        c->setObjectName(nome);
        filtros()->addWidget(c, linha, 1, 1, 3);
        return c;
    };
    somenteComEstoque_ = marca(QStringLiteral("Visualizar somente com qtde em estoque"), QStringLiteral("ckQtde"), 3);
    semQtde_ = marca(QStringLiteral("Não visualizar saldo atual em estoque"), QStringLiteral("ckSaldo"), 4);
    semMarcaGrupo_ = marca(QStringLiteral("Não visualizar marca e grupo"), QStringLiteral("ckMarcaGrupo"), 5);
    defineOrdens({QStringLiteral("Empresa"), QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Grupo"),
                  QStringLiteral("Localização"), QStringLiteral("Marca")},
                 2);
}

// The chosen price table is not part of the filter: changing it alters the report options, not the
// query. The same goes for hiding the balance and hiding brand and group.
db::Consulta TGeraRelEstoqueTabelaForm::consulta() const
{
    auto f = filtro<FiltroTabelaPreco>();
    preenche(f);
    f.somenteComEstoque = somenteComEstoque_->isChecked();
    return relatorio_tabela_preco(f);
}

std::unique_ptr<TRelBaseForm> TGeraRelEstoqueTabelaForm::relatorio() const
{
    // The column is looked up by the table's name in the full list, so the names offered in the
    // combo and those searched here must come from the same function. Designated initializers have
    // to follow the order in which Opcoes declares its members.
    return std::make_unique<TRelEstoqTabelaForm>(TRelEstoqTabelaForm::Opcoes{
        .tabela = tabela_->currentText(),
        .coluna = coluna_tabela_preco(nomes_tabelas_preco(), tabela_->currentText()),
        .semQtde = semQtde_->isChecked(),
        .semMarcaGrupo = semMarcaGrupo_->isChecked()});
}

TGeraRelEstoqueSerieForm::TGeraRelEstoqueSerieForm(QWidget* parent)
    : TGeraRelEstoqueBaseForm(QStringLiteral("Relatório de Estoque - Nº de Serie"), QStringLiteral("RELATÓRIO DE ESTOQUE - Nº DE SERIE"),
                              parent)
{
    setObjectName(QStringLiteral("GeraRelEstoqueSerieForm"));
    listas(0);
    // Takes the place beside "Localização" that other dialogs give to the class. classe is not
    // called here, so preenche leaves the filter's class empty.
    status_ = lista(QStringLiteral("por Status"), {QStringLiteral("Todos"), QStringLiteral("Ativo"), QStringLiteral("Inativo")}, 1,
                    QStringLiteral("cbStatus"), 1, 1);
    codigo_ = texto(QStringLiteral("Código"), QStringLiteral("edCodigo"), 2);
    serial_ = texto(QStringLiteral("Serial"), QStringLiteral("edSerial"), 2, 1);
    defineOrdens({QStringLiteral("Empresa"), QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Grupo"),
                  QStringLiteral("Localização"), QStringLiteral("Marca"), QStringLiteral("Nº de Serie")},
                 2);
}

db::Consulta TGeraRelEstoqueSerieForm::consulta() const
{
    auto f = filtro<FiltroSerieEstoque>();
    preenche(f);
    f.status = escolha(status_);
    f.codigo = codigo_->text();
    f.serial = serial_->text();
    return relatorio_serie_estoque(f);
}

std::unique_ptr<TRelBaseForm> TGeraRelEstoqueSerieForm::relatorio() const
{
    return std::make_unique<TRelEstoqueSerieForm>();
}

TGeraRelEstoqueLotesForm::TGeraRelEstoqueLotesForm(QWidget* parent)
    : TGeraRelEstoqueBaseForm(QStringLiteral("Relatório de Estoque (Lotes)"), QStringLiteral("RELATÓRIO DE ESTOQUE (LOTES)"), parent)
{
    setObjectName(QStringLiteral("GeraRelEstoqueLotesForm"));
    listas(0);
    classe(1, 1);
}

db::Consulta TGeraRelEstoqueLotesForm::consulta() const
{
    // The common filter is enough here, as this dialog has no choices beyond the lists and the
    // class.
    auto f = filtro<FiltroProdutosEstoque>();
    preenche(f);
    return relatorio_lotes_estoque(f);
}

std::unique_ptr<TRelBaseForm> TGeraRelEstoqueLotesForm::relatorio() const
{
    return std::make_unique<TRelEstoqLotesForm>();
}
