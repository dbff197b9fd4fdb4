#include "core/versaobd.h"

#include "core/SchemaUpkeep.h"
#include "core/esquema.h"
#include "core/senhas.h"
#include "platform/db/Catalog.h"
#include "platform/db/Query.h"
#include "platform/db/Savepoint.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

bool banco_desatualizado(db::Database& base)
{
    db::Query q(base, QStringLiteral("select versao from versaobd where id = 1"));
    q.open();
    if (q.eof())
        return true;
    bool ok = false;
    const qint64 versao = q.value(0).toString().trimmed().toLongLong(&ok);
    return !ok || versao < VERSAO_BANCO_PROGRAMA.toLongLong();
}

QString abre_versao_banco(db::Database& base)
{
    db::Query q(base, QStringLiteral("select versao from versaobd order by id"));
    q.open();
    if (!q.eof())
        return q.value(0).toString();
    q.close();
    db::execute(base, QStringLiteral("insert into versaobd (id, versao) values (1, :v)"),
                {{QStringLiteral("v"), VERSAO_BANCO_INICIAL}});
    base.transaction().commitRetaining();
    return VERSAO_BANCO_INICIAL;
}

namespace {

const QRegularExpression& re(const char* padrao)
{
    // one compiled expression per pattern literal
    static QHash<const char*, QRegularExpression> cache;
    auto it = cache.find(padrao);
    if (it == cache.end())
        it = cache.insert(padrao, QRegularExpression(QString::fromLatin1(padrao),
                                                     QRegularExpression::CaseInsensitiveOption
                                                         | QRegularExpression::DotMatchesEverythingOption));
    return *it;
}

const char* const kCriaVisao = "^CREATE\\s+VIEW\\s+(\\w+)\\s*(.*)$";

std::vector<PassoVersao> le_passos_versao()
{
    struct Item { int versao; size_t ordem; QString sql; };
    std::vector<Item> itens;
    QHash<QString, QString> visoes;
    for (const db::EmbeddedFile& f : scripts_banco_registrados()) {
        const int v = versao_script(f);
        if (!v)
            continue;
        for (const QString& sql : db::splitScript(texto_script(f))) {
            const auto m = re(kCriaVisao).match(sql);
            if (m.hasMatch() && !m.captured(2).isEmpty())
                visoes.insert(m.captured(1).toUpper(), sql);
            itens.push_back({v, itens.size(), sql});
        }
    }
    std::stable_sort(itens.begin(), itens.end(), [](const Item& a, const Item& b) { return a.versao < b.versao; });
    std::vector<PassoVersao> passos;
    for (Item& i : itens) {
        const auto m = re(kCriaVisao).match(i.sql);
        if (m.hasMatch() && m.captured(2).isEmpty()) {
            const QString def = visoes.value(m.captured(1).toUpper());
            if (def.isEmpty())
                throw db::Error(QStringLiteral("Visão sem definição: %1").arg(m.captured(1)));
            i.sql = def;
        }
        passos.push_back({i.versao, i.sql});
    }
    return passos;
}

// A schema statement whose work is already in the database: its object exists (or, for a
// DROP VIEW, is gone). Statements that can run again unharmed (ALTER ... TYPE, CREATE OR ALTER)
// always run.
bool ja_feito(const db::Catalog& cat, const QString& sql)
{
    QRegularExpressionMatch m;
    if ((m = re("^CREATE\\s+TABLE\\s+(\\w+)").match(sql)).hasMatch())
        return cat.hasTable(m.captured(1));
    if ((m = re(kCriaVisao).match(sql)).hasMatch())
        return cat.hasView(m.captured(1));
    if ((m = re("^DROP\\s+VIEW\\s+(\\w+)").match(sql)).hasMatch())
        return !cat.hasView(m.captured(1));
    if ((m = re("^CREATE\\s+(?:UNIQUE\\s+)?(?:ASC\\w*\\s+|DESC\\w*\\s+)?INDEX\\s+(\\w+)").match(sql)).hasMatch())
        return cat.hasIndex(m.captured(1));
    if ((m = re("^CREATE\\s+(?:SEQUENCE|GENERATOR)\\s+(\\w+)").match(sql)).hasMatch())
        return cat.hasGenerator(m.captured(1));
    if ((m = re("^ALTER\\s+TABLE\\s+\\w+\\s+ADD\\s+CONSTRAINT\\s+(\\w+)").match(sql)).hasMatch())
        return cat.hasConstraint(m.captured(1));
    return false;
}

void anota(db::Catalog& cat, const QString& sql)
{
    using K = db::Catalog::Kind;
    QRegularExpressionMatch m;
    if ((m = re("^CREATE\\s+TABLE\\s+(\\w+)").match(sql)).hasMatch())
        cat.note(K::Table, m.captured(1), true);
    else if ((m = re(kCriaVisao).match(sql)).hasMatch())
        cat.note(K::View, m.captured(1), true);
    else if ((m = re("^DROP\\s+VIEW\\s+(\\w+)").match(sql)).hasMatch())
        cat.note(K::View, m.captured(1), false);
    else if ((m = re("^CREATE\\s+(?:UNIQUE\\s+)?(?:ASC\\w*\\s+|DESC\\w*\\s+)?INDEX\\s+(\\w+)").match(sql)).hasMatch())
        cat.note(K::Index, m.captured(1), true);
    else if ((m = re("^CREATE\\s+(?:SEQUENCE|GENERATOR)\\s+(\\w+)").match(sql)).hasMatch())
        cat.note(K::Generator, m.captured(1), true);
    else if ((m = re("^ALTER\\s+TABLE\\s+\\w+\\s+ADD\\s+CONSTRAINT\\s+(\\w+)").match(sql)).hasMatch())
        cat.note(K::Constraint, m.captured(1), true);
}

int versao_numero(const QString& texto)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    if (!ok)
        throw db::Error(QStringLiteral("Versão do banco de dados inválida: \"%1\".").arg(texto));
    return v;
}

} // namespace

const std::vector<PassoVersao>& passos_esquema()
{
    static const std::vector<PassoVersao> passos = le_passos_versao();
    return passos;
}

const std::vector<PassoVersao>& correcoes_dados()
{
    static const std::vector<PassoVersao> c = {
        {50002, QStringLiteral(
                    "EXECUTE BLOCK AS BEGIN "
                    "update notafiscal set MODELO = '55' ; "
                    "update nfemitente set ATIVANFCE = 'N' ; "
                    "update config set OS_ACESSORIOS = 'N', MULTI_LANCAMENTOS = 'N' ; "
                    "update config set OS_MOD7_ATIVA = 'N', OS_MOD7_DESC = 'CHECKLIST', OS_MOD7_TITULO = 'ENTRADA DE EQUIPAMENTO' ; "
                    "update config set OS_MOD8_ATIVA = 'N', OS_MOD8_DESC = 'Recibo', OS_MOD8_TITULO = 'RECIBO' ; "
                    "update config set OS_MOD9_ATIVA = 'N', OS_MOD9_DESC = 'Comprovante de Entrega', "
                    "OS_MOD9_TITULO = 'COMPROVANTE DE ENTREGA' ; "
                    "update config set OS_PERMSERVAVULSO = 'S', OS_PERMPRODAVULSO = 'S' ; "
                    "update itensos set MOD7_MOD1 = 'N', MOD1_ACESSORIOS = 'N', MOD1_OBS = 'N' ; "
                    "update config set ATIVA_COD = 'N' ; END")},
        {50003, QStringLiteral(
                    "EXECUTE BLOCK AS BEGIN "
                    "update config set OS_MOD10_ATIVA = 'N', OS_MOD10_DESC = 'Ordem de Serviço - Entrega', "
                    "OS_MOD10_TITULO = 'ORDEM DE SERVIÇO' ; END")},
        {50004, QStringLiteral(
                    "EXECUTE BLOCK AS BEGIN "
                    "update produtos set FATCONVERSAO = 1 where FATCONVERSAO is null ; "
                    "update produtos set PRECOCOMPRA2 = PRECOCOMPRA, PRECOCOMPRA2_OLD = PRECOCOMPRA_OLD "
                    "where PRECOCOMPRA2 is null ; "
                    "update compras set FRETEINC = 'Sim' ; "
                    "update config set EST_METODOPRECO = 'Atualiza somente preço de compra', V_IMPDIRETO = 'N' ; END")},
        {50008, QStringLiteral("EXECUTE BLOCK AS BEGIN update itensos set MOD1_HORAS = 'N' ; END")},
        {50012, QStringLiteral(
                    "EXECUTE BLOCK AS BEGIN "
                    "update config set EST_LOTE = 'N', EST_SERIAL = 'S' ; "
                    "update produtos set CONTROLALOTE = 'Não' ; END")},
        {50013, QStringLiteral("EXECUTE BLOCK AS BEGIN update config set CASASDECQTDE_PROD = 0 ; END")},
        {50020, QStringLiteral(
                    "EXECUTE BLOCK AS BEGIN "
                    "update nivelacesso set REL_01 = 1, REL_0101 = 1, REL_0102 = 1, REL_0103 = 1, REL_0104 = 1, "
                    "REL_0105 = 1, REL_0106 = 1, REL_0107 = 1, REL_02 = 1, REL_0201 = 1, REL_0202 = 1, REL_0203 = 1, "
                    "REL_0204 = 1, REL_0205 = 1, REL_0206 = 1, REL_0207 = 1, REL_0208 = 1, REL_0209 = 1, REL_03 = 1, "
                    "REL_0301 = 1, REL_04 = 1, REL_0401 = 1, REL_0402 = 1, REL_0403 = 1, REL_05 = 1, REL_0501 = 1, "
                    "REL_0502 = 1, REL_0503 = 1, REL_06 = 1, REL_07 = 1, REL_0701 = 1, REL_0702 = 1, REL_0703 = 1, "
                    "REL_0704 = 1, REL_0705 = 1, REL_0706 = 1, REL_0707 = 1, REL_0708 = 1, REL_08 = 1, REL_09 = 1, "
                    "REL_0901 = 1, REL_0902 = 1, REL_10 = 1, REL_1001 = 1, REL_1002 = 1, REL_1003 = 1, REL_1004 = 1, "
                    "REL_11 = 1 ; "
                    "update config set EST_RESERVA = 'N', OS_PRAZO_DESTACA = 'N', MULTI_NUMOS = 'N' ; END")},
    };
    return c;
}

QString rotulo_versao(int versao)
{
    // the field's logs label these two steps without the blank
    if (versao == 50011 || versao == 50012)
        return QStringLiteral("%1- ").arg(versao);
    return QStringLiteral("%1 - ").arg(versao);
}

void atualiza_banco(db::Database& base, const QString& versaoPrograma, const RegistroAtualizacao& registro)
{
    const auto anota_log = [&](const QString& texto) {
        if (registro)
            registro(texto);
    };
    const int atual = versao_numero(abre_versao_banco(base));
    const int alvo = versao_numero(versaoPrograma);

    {
        db::Savepoint fase(base);
        db::Catalog cat(base);
        for (const PassoVersao& p : passos_esquema()) {
            if (p.versao <= atual || p.versao > alvo)
                continue;
            anota_log(rotulo_versao(p.versao) + p.sql);
            anota_log(QString());
            if (ja_feito(cat, p.sql))
                continue;
            base.executeImmediate(p.sql);
            anota(cat, p.sql);
        }
        fase.release();
    }
    base.transaction().commitRetaining();

    garante_estrutura(base);

    {
        db::Savepoint fase(base);
        for (const PassoVersao& c : correcoes_dados()) {
            if (c.versao <= atual || c.versao > alvo)
                continue;
            QString texto = c.sql;
            anota_log(rotulo_versao(c.versao) + texto.replace(u';', QStringLiteral("\n\n")));
            anota_log(QString());
            base.executeImmediate(c.sql);
        }
        // passwords no version kept readable: whatever a database holds as typed, hashed once
        cifra_senhas_em_texto(base);
        db::execute(base, QStringLiteral("update versaobd set versao = :v"), {{QStringLiteral("v"), versaoPrograma}});
        fase.release();
    }
    base.transaction().commitRetaining();
}

bool versao_valida(const QString& versao)
{
    static const QRegularExpression cinco(QStringLiteral("^\\d{5}$"));
    return cinco.match(versao).hasMatch();
}

void pula_versao(db::Database& base, const QString& versao)
{
    if (!versao_valida(versao))
        throw db::Error(QStringLiteral("Versão inválida: \"%1\".").arg(versao));
    db::Savepoint sp(base);
    db::execute(base, QStringLiteral("update versaobd set versao = :v"), {{QStringLiteral("v"), versao}});
    sp.release();
    base.transaction().commitRetaining();
}
