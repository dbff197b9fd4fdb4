#pragma once

// The terminal's small editors that write back what they read: the label layout, the users'
// reports, the fiscal entry of a purchase, the lookup lists, a small register, the bulk product
// update, the chart of accounts, a product's vehicle data and the import map, each kept open between commands
// as its window keeps what it read.
//
//   etqabre                  "Etiquetas - Configurações" opened: the layout and printer as stored
//   etqcolunas N             its labels per row; etqimp jato|mini its printer
//   etqgrava                 its "Gravar" -> ok
//   relabre ID               "Manutenção de Relatórios" on report ID
//   relnome NOME             its name; relsql TEXTO... its statement (the fields joined by spaces)
//   relgrava                 its "Gravar" -> ok ID
//   nfentabre IDCOMPRA       "Informações da Nota Fiscal de Entrada" of purchase IDCOMPRA, opened from
//                            its editor as it read the order
//   nfenticms VALOR          its "ICMS"; nfentchave CHAVE its "Chave NFe"
//   nfentgrava               its "Gravar" -> ok
//   gfabre TIPO              the lookup list TIPO as read
//   gfgrava ID NOME          its entry ID renamed NOME (0: a new entry) -> ok ID
//   unabre ID                the unit of measure ID in its editor; unpoe COLUNA VALOR types a column
//   ungrava                  its "Gravar" -> ok
//   regabre TABELA ID        a registry's row in its editor (suppliers, products, services, product and
//                            service groups, assets, employees, CFOP, payment terms, accounts, carriers, the
//                            settings and the client settings); regpoe COLUNA VALOR types a column
//   reggrava                 its "Gravar", by the registry's own save -> ok
//   edabre TEXTO             "Edição de Produtos" searched by description TEXTO -> ok ROWS
//   edpoe NPROD COLUNA TEXTO the text left in the grid's cell COLUNA (its number) of product NPROD
//   edaplica                 "Aplicar Alterações" -> ok PRODUCTS ITEMS; refused, the products read again as
//                            the window reads them
//   planabre ID              the chart of accounts' window on account ID; plannome NOME its "Nomenclatura";
//                            planfluxo sim|nao its "Mostrar no demonstrativo financeiro."; plangrava its "Gravar"
//   veicabre IDPRODUTO       "Informações de Veículo" of the product; veicpoe COLUNA VALOR types a box;
//                            veicgrava its "Gravar"
//   mapaabre                 "Importação de Tabelas - Configurações" as opened; mapapoe COLUNA N a box;
//                            mapagrava its "Gravar"

#include <QStringList>

#include <memory>
#include <optional>

class GravadoresTerminal
{
public:
    GravadoresTerminal();
    ~GravadoresTerminal();
    // The answer of a command of these editors; nothing for any other command.
    std::optional<QStringList> executa(const QStringList& c);

private:
    struct Estado;
    std::unique_ptr<Estado> e_;
};
