/*
 * Reads, saves and deletes the rows of EMPRESA and gives a new company its settings row in CONFIG,
 * copied from company 1. Saving a new company is one unit of work: an id is taken from proximo_id,
 * copia_config runs if asked, and the company row is posted last. proximo_id serves both tables
 * and moves a generator forward when it lags behind the ids already stored.
 */
#include "firmadmin/empresas.h"

#include "platform/db/Query.h"
#include "platform/db/Unidade.h"

namespace firmadmin {

std::vector<QVariantMap> empresas(db::Database& db)
{
    // The loop below reads the values by position, so the order of these columns must match it.
    db::Query q(db, QStringLiteral("select idempresa, razao, cnpj from empresa order by idempresa"));
    std::vector<QVariantMap> r;
    for (q.open(); !q.eof(); q.next())
        r.push_back({{QStringLiteral("IDEMPRESA"), q.value(0)}, {QStringLiteral("RAZAO"), q.value(1)}, {QStringLiteral("CNPJ"), q.value(2)}});
    return r;
}

db::Record registro_empresa(db::Database& db)
{
    return db::Record(db, QStringLiteral("EMPRESA"), QStringLiteral("IDEMPRESA"), QString());
}

QVariant grava_empresa(db::Database& db, db::Record& empresa, bool cadastro)
{
    return db::emUnidade(db, [&] {
        // A company that already has its row is simply posted: it keeps its id, and cadastro has
        // no effect.
        if (!empresa.isNew())
            return empresa.post();
        const qint64 id = proximo_id(db, QStringLiteral("GEN_EMPRESA_ID"), QStringLiteral("EMPRESA"), QStringLiteral("IDEMPRESA"));
        // the settings row first: the row's post is the last step, so a failure leaves the
        // record new and "Gravar" can be pressed again
        if (cadastro)
            copia_config(db, int(id));
        // Set only after copia_config has gone through, so a failure there leaves no id on the
        // record.
        empresa.setValue(QStringLiteral("IDEMPRESA"), id);
        return empresa.post();
    });
}

void exclui_empresa(db::Database& db, int idempresa)
{
    db::emUnidade(db, [&] {
        // An id that matches no row deletes nothing and raises no error.
        db::execute(db, QStringLiteral("delete from empresa where idempresa = :id"), {{QStringLiteral("id"), idempresa}});
    });
}

void copia_config(db::Database& db, int idempresa)
{
    // With no settings to copy, the new company is saved without a CONFIG row, and no CONFIG id is
    // used up.
    if (db::scalar(db, QStringLiteral("select count(*) from config where empresa = 1")).toInt() == 0)
        return;
    // The same text fills both the insert list and the select list, which keeps each value in its
    // own column. IDCONFIG and EMPRESA are bound separately and must stay out of it, or they would
    // appear twice.
    const QString colunas = colunas_copiadas().join(QStringLiteral(", "));
    // company 1's first row only: one new row whatever company 1 holds
    db::execute(db,
                QStringLiteral("insert into config (idconfig, empresa, %1) select first 1 :idconfig, :empresa, %1"
                               " from config where empresa = 1 order by idconfig")
                    .arg(colunas),
                {{QStringLiteral("idconfig"), proximo_id(db, QStringLiteral("GEN_CONFIG_ID"), QStringLiteral("CONFIG"), QStringLiteral("IDCONFIG"))},
                 {QStringLiteral("empresa"), idempresa}});
}

qint64 proximo_id(db::Database& db, const QString& gerador, const QString& tabela, const QString& coluna)
{
    const qint64 id = db::nextId(db, gerador);
    // An empty table counts as 0. Table and column names cannot be bound as parameters, so they
    // pass through checkIdentifier before entering the text.
    const qint64 maior = db::scalar(db, QStringLiteral("select coalesce(max(%1), 0) from %2")
                                            .arg(db::checkIdentifier(coluna), db::checkIdentifier(tabela)))
                             .toLongLong();
    // A generator ahead of the table is used as it is: 12 against a highest id of 10 returns 12.
    // If it gives 5 while the highest is 9, it is advanced by 9 - 5 + 1 = 5 and returns 10. Equal
    // values also advance, by 1, since that id is already taken.
    if (id > maior)
        return id;
    // the generator hands out each value once, so two programs catching up at once still differ
    return db::scalar(db, QStringLiteral("select gen_id(%1, cast(:passo as bigint)) from rdb$database").arg(db::checkIdentifier(gerador)),
                      {{QStringLiteral("passo"), maior - id + 1}})
        .toLongLong();
}

const QStringList& colunas_copiadas()
{
    // Split once, on the first call. Each piece but the last must end in exactly one space:
    // without it two names fuse across the line break, and a double space yields an empty name,
    // either of which breaks the insert. A CONFIG column not named here is not copied and takes
    // the table's default in the new row.
    static const QStringList c = QStringLiteral(
        "ATIVA_COD CAB1 CAB2 CAB3 CAB4 CASASDEC_PROD CONTAPADRAOFAT DIRETORIOANEXOS DIRETORIOANEXOS_PROD "
        "EST_METODOPRECO EST_PERMNEGATIVO EST_QTDEDIGCODPROD EST_QTDETABPRECOS EST_TAB01 EST_TAB01MG EST_TAB02 "
        "EST_TAB02MG EST_TAB03 EST_TAB03MG ETQ_IMP JUROSVENCTO LIMITEREG LOGOREL MULTAVENCTO MULTI_LANCAMENTOS "
        "O_ANOTA O_CALCICMSST O_CALCIPI O_CAMPO1 O_CAMPO2 O_CAMPO3 O_INFOPROD O_INTRO O_MAXIMIZA O_PERM_ALTPRECO "
        "O_PERM_DATA O_PERM_DESCTOT O_PERM_NUM O_PERMVENDEDOR O_TABELASERVICO O_TABELAVENDA O_VABA_CLIENTE "
        "OS_ABA_TERCERIZADOS OS_ACESSORIOS OS_BAIXAPROD_MANUAL OS_CAMPO1 OS_CAMPO2 OS_CAMPO3 OS_CAMPO4 OS_CAMPO5 "
        "OS_CAMPO6 OS_CAMPOS OS_CONTROLEHORAS OS_CPF_OBRIGATORIO OS_DATACONC OS_MOD1_ATIVA OS_MOD1_DESC "
        "OS_MOD1_TITULO OS_MOD10_ATIVA OS_MOD10_DESC OS_MOD10_TITULO OS_MOD2_ATIVA OS_MOD2_DESC OS_MOD2_TITULO "
        "OS_MOD3_ATIVA OS_MOD3_DESC OS_MOD3_TITULO OS_MOD4_ATIVA OS_MOD4_DESC OS_MOD4_TITULO OS_MOD5_ATIVA "
        "OS_MOD5_DESC OS_MOD5_TITULO OS_MOD6_ATIVA OS_MOD6_DESC OS_MOD7_ATIVA OS_MOD7_DESC OS_MOD7_TITULO "
        "OS_MOD8_ATIVA OS_MOD8_DESC OS_MOD8_TITULO OS_MOD9_ATIVA OS_MOD9_DESC OS_MOD9_TITULO OS_NOMDESC "
        "OS_NOMSERIE OS_PADRAOPROTOCOLO OS_PERM_ALT_PRAZO OS_PERM_ALTDATACAD OS_PERM_ALTOSCONC "
        "OS_PERM_ALTPROTOCOLO OS_PERM_CONCFAT OS_PERM_IMPRESSAOREC OS_PERMALTPRECO OS_PERMALTPRECOS "
        "OS_PERMPRODAVULSO OS_PERMSERVAVULSO OS_PLANOCONTA OS_PRAZOPADRAO OS_QTDEDIGNORDEM OS_SITUACAO_CAD "
        "OS_SITUACAO_CONC OS_TABELASERVICO OS_TABELAVENDA OS_TERMOS OS_TERMOS2 OS_VLKM OSPORTA OSWBANCODADOS "
        "OSWCONTAEMAIL OSWENVIAEMAIL OSWHOST OSWSENHA OSWUSUARIO PLANODECONTA_TARIFABOLETO RECA_STATUSFIN "
        "RECA_STATUSINI SENHAMASTER SERV_QTDEDIGCODPROD SERV_QTDETABPRECOS SERV_TAB01 SERV_TAB02 SERV_TAB03 "
        "TIMB_COMPRA TIMB_COTACAO TIMB_ORCAMENTO TIMB_VENDA TIMBRADO USABOLETO USACREDIARIO V_ABAENTREGA "
        "V_ABANOTAS V_ABASERV V_CODCLI V_CONDPAGTO V_CONDPAGTODESC V_ESPECIE V_IMPDIRETO V_IMPDIRETO_MOD "
        "V_MOBILE_ACESSO V_MOD_A1 V_MOD_A2 V_MOD_CUPOM V_MOD_CUPOMCOL V_MOD_MAT1 V_MOD_MAT2 V_NOMECLI "
        "V_PAD_BOLETO V_PERM_ALTPRECO V_PERM_DATA V_PERM_DESCTOT V_PERM_PLANOPERS V_PERMVENDEDOR V_PLANOCONTA "
        "V_STATUS V_TABELAVENDA")
                                     .split(u' ');
    return c;
}

} // namespace firmadmin
