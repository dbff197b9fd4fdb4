/*
 * Reads settings by column name from the two queries that DM keeps open, CONFIG and CONFIGCLI, and
 * turns the stored text into flags, counts and rates. Nearly all readers go through cfg, cfgValor
 * or cli, which give an empty value when DM, the row or the column is absent, so the comparison in
 * each reader decides its default. The functions that take a database and a company skip the open
 * row and query the table afresh.
 */
#include "core/config.h"

#include "core/DM.h"

#include <algorithm>
#include <cmath>
#include "platform/db/Query.h"

namespace {

// A column the query does not return reads as empty, just like a null, so callers cannot tell the
// two apart.
QString coluna(db::Query& q, const QString& nome)
{
    if (!q.isOpen() || q.eof())
        return {};
    const int i = q.columnIndex(nome);
    return i < 0 ? QString() : q.value(i).toString();
}

QString cfg(const QString& nome)
{
    return DM ? coluna(DM->ConfigQuery, nome) : QString();
}

// Keeps the stored variant instead of its text, so a caller can still tell a null from a 0.
QVariant cfgValor(const QString& nome)
{
    if (!DM || !DM->ConfigQuery.isOpen() || DM->ConfigQuery.eof())
        return {};
    const int i = DM->ConfigQuery.columnIndex(nome);
    return i < 0 ? QVariant() : DM->ConfigQuery.value(i);
}

// The whole option text must match, accents included. An empty setting therefore counts as 3
// tables, not as 1.
int quantas_tabelas(const QString& opcao)
{
    if (opcao == QStringLiteral("Trabalhar com 01 tabela de preço"))
        return 1;
    if (opcao == QStringLiteral("Trabalhar com 02 tabelas de preço"))
        return 2;
    return 3;
}

// A stored rate by the decimal it stands for; empty or not a number: 0.
money::Decimal taxa_guardada(const QVariant& v)
{
    // `ok` stays false for a null, which leads to zero. The finite test is needed because the
    // conversion also accepts texts such as "nan" and "inf".
    bool ok = false;
    const double d = v.isNull() ? 0.0 : v.toDouble(&ok);
    return ok && std::isfinite(d) ? money::Decimal::de_double(d) : money::Decimal();
}

QString cli(const QString& nome)
{
    return DM ? coluna(DM->ConfigCliQuery, nome) : QString();
}
} // namespace

namespace config {

QString coluna(const QString& nome) { return cfg(nome); }

int limite_registros() { return cfg(QStringLiteral("LIMITEREG")).toInt(); }
// Only "2" switches these two off. An empty column, or no open row at all, reads as switched on.
bool usa_crediario() { return cfg(QStringLiteral("USACREDIARIO")).trimmed() != u"2"; }
bool usa_boleto() { return cfg(QStringLiteral("USABOLETO")).trimmed() != u"2"; }
bool controla_lote() { return cfg(QStringLiteral("EST_LOTE")) != u"N"; }
QString multi_lancamentos() { return cfg(QStringLiteral("MULTI_LANCAMENTOS")).trimmed(); }
QString pasta_anexos() { return cfg(QStringLiteral("DIRETORIOANEXOS")); }
money::Decimal juros_vencto() { return taxa_guardada(cfgValor(QStringLiteral("JUROSVENCTO"))); }
money::Decimal multa_vencto() { return taxa_guardada(cfgValor(QStringLiteral("MULTAVENCTO"))); }
int conta_padrao_fat() { return cfg(QStringLiteral("CONTAPADRAOFAT")).toInt(); }
QString modelo_os(int n) { return cfg(QStringLiteral("OS_MOD%1_DESC").arg(n)); }
int casas_decimais_produto() { return cfg(QStringLiteral("CASASDEC_PROD")).toInt(); }
bool codigo_manual() { return cfg(QStringLiteral("ATIVA_COD")) == u"S"; }
QString login_spc() { return cfg(QStringLiteral("SPCLOGIN")); }
QString senha_spc() { return cfg(QStringLiteral("SPCSENHA")); }
QString codigo_spc() { return cfg(QStringLiteral("SPCCOD")); }
bool campos_os() { return cfg(QStringLiteral("OS_CAMPOS")) == u"S"; }
QString campo_os(int n) { return cfg(QStringLiteral("OS_CAMPO%1").arg(n)); }
QString qtde_tabelas_preco() { return cfg(QStringLiteral("EST_QTDETABPRECOS")); }
// The zero is part of the pattern: 2 reads EST_TAB02, while a two-digit n would ask for a column
// such as EST_TAB010.
QString nome_tabela_preco(int n) { return cfg(QStringLiteral("EST_TAB0%1").arg(n)); }
int tabelas_preco() { return quantas_tabelas(qtde_tabelas_preco()); }
int tabelas_preco_servico() { return quantas_tabelas(cfg(QStringLiteral("SERV_QTDETABPRECOS"))); }
QString nome_tabela_servico(int n) { return cfg(QStringLiteral("SERV_TAB0%1").arg(n)); }
int digitos_codigo_servico() { return cfg(QStringLiteral("SERV_QTDEDIGCODPROD")).toInt(); }
int casas_decimais_qtde_produto() { return cfg(QStringLiteral("CASASDECQTDE_PROD")).toInt(); }
// A stored 1 goes out as 2 places and a stored 3 as 3. Empty and an explicit 0 both read as 0 and
// give 4.
int casas_envio_preco()
{
    const int c = casas_decimais_produto();
    return c > 0 ? std::max(c, 2) : 4;
}
// Unlike the price there is no lower bound here: a stored 1 stays 1, and only 0 or empty becomes
// 3.
int casas_envio_qtde()
{
    const int c = casas_decimais_qtde_produto();
    return c > 0 ? c : 3;
}
bool controla_serial() { return cfg(QStringLiteral("EST_SERIAL")) != u"N"; }
bool reserva_estoque() { return cfg(QStringLiteral("EST_RESERVA")) == u"S"; }
int digitos_codigo_produto() { return cfg(QStringLiteral("EST_QTDEDIGCODPROD")).toInt(); }
bool copia_codigo_barras() { return cfg(QStringLiteral("EST_COPIARCOD")) == u"S"; }
QString pasta_anexos_produto() { return cfg(QStringLiteral("DIRETORIOANEXOS_PROD")); }
// Permissions compared with "N" are granted while the column is empty, whereas options compared
// with "S" stay off until they are set. Swapping the comparison changes what companies with empty
// columns get.
bool permite_estoque_negativo() { return cfg(QStringLiteral("EST_PERMNEGATIVO")) != u"N"; }
bool altera_preco_venda() { return cfg(QStringLiteral("V_PERM_ALTPRECO")) != u"N"; }
bool altera_preco_orcamento() { return cfg(QStringLiteral("O_PERM_ALTPRECO")) != u"N"; }
bool info_produto_orcamento() { return cfg(QStringLiteral("O_INFOPROD")) == u"S"; }

// Text that is not a number with a decimal point gives null, so "12.5" is 12.5 and an empty margin
// stays distinct from a margin of 0.
QVariant margem_tabela_preco(int n)
{
    const QString v = cfg(QStringLiteral("EST_TAB0%1MG").arg(n));
    bool ok = false;
    const double m = v.toDouble(&ok);
    return ok ? QVariant(m) : QVariant();
}

QVariant plano_conta_os() { return cfgValor(QStringLiteral("OS_PLANOCONTA")); }
QString tabela_venda() { return cfg(QStringLiteral("V_TABELAVENDA")); }
QVariant plano_conta_venda() { return cfgValor(QStringLiteral("V_PLANOCONTA")); }
QVariant valor_km_os() { return cfgValor(QStringLiteral("OS_VLKM")); }
QString senha_master() { return cfg(QStringLiteral("SENHAMASTER")); }
QString logo_relatorio() { return cfg(QStringLiteral("LOGOREL")); }
QString impressora_etiquetas() { return cfg(QStringLiteral("ETQ_IMP")); }
bool timbrado_compra() { return cfg(QStringLiteral("TIMB_COMPRA")) == u"S"; }
bool timbrado_cotacao() { return cfg(QStringLiteral("TIMB_COTACAO")) == u"S"; }
bool maximiza_janelas() { return cfg(QStringLiteral("O_MAXIMIZA")) == u"S"; }
QString metodo_preco() { return cfg(QStringLiteral("EST_METODOPRECO")); }
// Reads the same column as controla_lote but with the opposite default: an empty EST_LOTE makes
// controla_lote true and this one false.
bool lote_na_compra() { return cfg(QStringLiteral("EST_LOTE")) == u"S"; }

// The list has four entries even when some are empty, so entry n-1 is CAB<n> and blank header
// lines keep their place.
QStringList cabecalho()
{
    QStringList l;
    for (int n = 1; n <= 4; ++n)
        l << cfg(QStringLiteral("CAB%1").arg(n));
    return l;
}

} // namespace config

namespace configcli {

QString campo(int n) { return cli(QStringLiteral("CAMPO%1").arg(n)); }
// With no row open these three read as shown, since empty text is not "2".
bool mostra_campos() { return cli(QStringLiteral("VISIVELCAMPOS")) != u"2"; }
bool mostra_contratos() { return cli(QStringLiteral("VISIVELCONTRATO")) != u"2"; }
bool mostra_equipamentos() { return cli(QStringLiteral("VISIVELEQUIP")) != u"2"; }

} // namespace configcli

namespace nfemitente {

// The current company stands in when the issuer query is closed, has no row, lacks the column or
// holds a null there. Without DM the result is 0.
int empresa_fiscal()
{
    if (DM) {
        db::Query& q = DM->NFEmitenteQuery;
        if (q.isOpen() && !q.eof() && q.columnIndex(QStringLiteral("EMPRESA")) >= 0 && !q.value(QStringLiteral("EMPRESA")).isNull())
            return q.value(QStringLiteral("EMPRESA")).toInt();
    }
    return DM ? DM->empresa() : 0;
}

} // namespace nfemitente

namespace config {

QVariant plano_conta_tarifa_boleto(db::Database& db, int empresa)
{
    return db::scalar(db, QStringLiteral("select first 1 planodeconta_tarifaboleto from config where empresa = :e"),
                      {{QStringLiteral("e"), empresa}});
}

// The result is empty when no company names the account.
QList<int> empresas_com_conta_padrao_fat(db::Database& db, int idconta)
{
    db::Query q(db, QStringLiteral("select empresa from config where contapadraofat = :c order by empresa"));
    q.bind(QStringLiteral("c"), idconta);
    QList<int> r;
    for (q.open(); !q.eof(); q.next())
        r << q.value(0).toInt();
    return r;
}

QString codigo_acesso_mobile(db::Database& db, int empresa)
{
    return db::scalar(db, QStringLiteral("select first 1 v_mobile_acesso from config where empresa = :e"), {{QStringLiteral("e"), empresa}})
        .toString();
}

// The locking form keeps other transactions from changing the row until the caller's ends, so a
// value read here and then rewritten cannot overwrite a change made in between.
QString impressora_etiquetas(db::Database& db, int empresa, bool trava)
{
    return db::scalar(db, trava ? QStringLiteral("select etq_imp from config where empresa = :e with lock")
                                : QStringLiteral("select first 1 etq_imp from config where empresa = :e"),
                      {{QStringLiteral("e"), empresa}})
        .toString();
}

// The values are taken by position, so the order of the selected columns has to match the fields
// of ConclusaoOS. A company without a row gets false and an empty situation.
ConclusaoOS conclusao_os(db::Database& db, int empresa)
{
    db::Query c(db, QStringLiteral("select first 1 os_perm_concfat, os_situacao_conc from config where empresa = :e"));
    c.bind(QStringLiteral("e"), empresa);
    c.open();
    if (c.eof())
        return {};
    return {c.value(0).toString() == u"S", c.value(1).toString()};
}

} // namespace config
