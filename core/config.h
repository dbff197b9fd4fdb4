#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/money/Decimal.h"

namespace db { class Database; }

// The current company's settings rows (`DM->ConfigQuery` on CONFIG, `DM->ConfigCliQuery` on
// CONFIGCLI), read by name in one place. Every reader gives the empty value while no row is
// open (before the login, or a company without its row).
namespace config {

int limite_registros();            // LIMITEREG
bool usa_crediario();              // USACREDIARIO is not 2
bool usa_boleto();                 // USABOLETO is not 2
bool controla_lote();              // EST_LOTE is not "N"
QString modelo_os(int n);          // OS_MOD<n>_DESC, n = 1..3
QStringList cabecalho();           // CAB1..CAB4: the printouts' header lines
int casas_decimais_produto();      // CASASDEC_PROD
bool codigo_manual();              // ATIVA_COD is "S"
QString multi_lancamentos();       // MULTI_LANCAMENTOS ("S": entries in every company's accounts)
int conta_padrao_fat();            // CONTAPADRAOFAT, 0 when empty
QString pasta_anexos();            // DIRETORIOANEXOS: copies of the receivables' and payables' attachments
money::Decimal juros_vencto();     // JUROSVENCTO, percent a day on overdue receivables
money::Decimal multa_vencto();     // MULTAVENCTO, percent once
QString login_spc();               // SPCLOGIN
QString senha_spc();               // SPCSENHA
QString codigo_spc();              // SPCCOD
bool campos_os();                  // OS_CAMPOS is "S"
QString campo_os(int n);           // OS_CAMPO<n>
QString qtde_tabelas_preco();      // EST_QTDETABPRECOS
QString nome_tabela_preco(int n);  // EST_TAB0<n>, n = 1..3
// How many price tables the options of EST_QTDETABPRECOS and SERV_QTDETABPRECOS ask for:
// "Trabalhar com 01 tabela de preço" 1, "Trabalhar com 02 tabelas de preço" 2, anything else 3.
int tabelas_preco();
int tabelas_preco_servico();
QString nome_tabela_servico(int n); // SERV_TAB0<n>, n = 1..3
int digitos_codigo_servico();       // SERV_QTDEDIGCODPROD
int casas_decimais_qtde_produto();  // CASASDECQTDE_PROD
// The decimals a figure goes out to another system with (the web portal, the mobile service):
// the products' price places, at least cents (four when unset); the products' quantity places
// (three when unset).
int casas_envio_preco();
int casas_envio_qtde();
QVariant margem_tabela_preco(int n); // EST_TAB0<n>MG, n = 1..3 (null when empty)
bool controla_serial();             // EST_SERIAL is not "N"
bool reserva_estoque();             // EST_RESERVA is "S"
int digitos_codigo_produto();       // EST_QTDEDIGCODPROD
bool copia_codigo_barras();         // EST_COPIARCOD is "S"
QString pasta_anexos_produto();     // DIRETORIOANEXOS_PROD
bool permite_estoque_negativo();    // EST_PERMNEGATIVO is not "N"
bool altera_preco_venda();          // V_PERM_ALTPRECO is not "N"
bool altera_preco_orcamento();      // O_PERM_ALTPRECO is not "N"
bool info_produto_orcamento();      // O_INFOPROD is "S"
QVariant plano_conta_os();          // OS_PLANOCONTA as stored
QString tabela_venda();             // V_TABELAVENDA: the price table of new sales
QVariant plano_conta_venda();      // V_PLANOCONTA as stored: the chart entry of imported sales
QVariant valor_km_os();             // OS_VLKM as stored
QString senha_master();             // SENHAMASTER
QString logo_relatorio();           // LOGOREL
QString impressora_etiquetas();     // ETQ_IMP
bool timbrado_compra();             // TIMB_COMPRA is "S"
bool timbrado_cotacao();            // TIMB_COTACAO is "S"
bool maximiza_janelas();            // O_MAXIMIZA is "S"
QString metodo_preco();             // EST_METODOPRECO
bool lote_na_compra();              // EST_LOTE is "S"

// Any column of the settings row as stored (empty when no row is open); a feature with many
// settings of its own reads them by name through here.
QString coluna(const QString& nome);

// A given company's settings read from its row in the database, for the rules that post for a
// company of their own (not necessarily the signed-in one's); empty when the company has no row.
QVariant plano_conta_tarifa_boleto(db::Database& db, int empresa); // PLANODECONTA_TARIFABOLETO as stored
QString codigo_acesso_mobile(db::Database& db, int empresa);     // V_MOBILE_ACESSO
// ETQ_IMP as stored now; `trava` holds the company's settings row until the caller's unit ends.
QString impressora_etiquetas(db::Database& db, int empresa, bool trava = false);
struct ConclusaoOS
{
    bool todas_situacoes = false; // OS_PERM_CONCFAT is "S": a concluded order may still be invoiced
    QString situacao;             // OS_SITUACAO_CONC
};
ConclusaoOS conclusao_os(db::Database& db, int empresa);
// The companies whose settings name the account as their default billing account
// (CONTAPADRAOFAT), in order.
QList<int> empresas_com_conta_padrao_fat(db::Database& db, int idconta);

} // namespace config

namespace configcli {

QString campo(int n);              // CAMPO<n>, n = 1..10: caption of the client's free field
bool mostra_campos();              // VISIVELCAMPOS is not 2
bool mostra_contratos();           // VISIVELCONTRATO is not 2
bool mostra_equipamentos();        // VISIVELEQUIP is not 2

} // namespace configcli

namespace nfemitente {

// The company that issues the fiscal documents (NFEMITENTE.EMPRESA), or the current company.
int empresa_fiscal();

} // namespace nfemitente
