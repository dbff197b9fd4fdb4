#include "tests/core/BancoAntigo.h"

#include "apps/common/NovoBanco.h"
#include "core/SchemaUpkeep.h"
#include "core/versaobd.h"
#include "platform/db/Catalog.h"
#include "platform/db/Query.h"
#include "tests/support/DbFixture.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <set>

namespace {

// Takes away what the upkeep and the versions would add, so that the oldest tables are left.
void envelhece(db::Database& base)
{
    db::Catalog cat(base);
    QStringList sql;
    const auto& versoes = passos_esquema();
    for (auto it = versoes.rbegin(); it != versoes.rend(); ++it) {
        const QString& s = it->sql;
        QRegularExpressionMatch m;
        static const QRegularExpression indice(QStringLiteral("^CREATE\\s+INDEX\\s+(\\w+)"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression chave(QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+CONSTRAINT\\s+(\\w+)"),
                                              QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression sequencia(QStringLiteral("^CREATE\\s+SEQUENCE\\s+(\\w+)"), QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression tabela(QStringLiteral("^CREATE\\s+TABLE\\s+(\\w+)"), QRegularExpression::CaseInsensitiveOption);
        if ((m = indice.match(s)).hasMatch() && cat.hasIndex(m.captured(1)))
            sql << QStringLiteral("DROP INDEX ") + m.captured(1);
        else if ((m = chave.match(s)).hasMatch() && cat.hasConstraint(m.captured(2)))
            sql << QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(m.captured(1), m.captured(2));
        else if ((m = sequencia.match(s)).hasMatch() && cat.hasGenerator(m.captured(1)))
            sql << QStringLiteral("DROP SEQUENCE ") + m.captured(1);
        else if ((m = tabela.match(s)).hasMatch() && cat.hasTable(m.captured(1)))
            sql << QStringLiteral("DROP TABLE ") + m.captured(1);
    }
    const auto& passos = passos_estrutura();
    for (auto it = passos.rbegin(); it != passos.rend(); ++it) {
        switch (it->tipo) {
        case PassoEstrutura::Tipo::Coluna:
            if (cat.hasColumn(it->nome, it->coluna))
                sql << QStringLiteral("ALTER TABLE %1 DROP %2").arg(it->nome, it->coluna);
            break;
        case PassoEstrutura::Tipo::Gerador:
            if (cat.hasGenerator(it->nome))
                sql << QStringLiteral("DROP GENERATOR ") + it->nome;
            break;
        case PassoEstrutura::Tipo::Tabela:
            if (cat.hasTable(it->nome))
                sql << QStringLiteral("DROP TABLE ") + it->nome;
            break;
        case PassoEstrutura::Tipo::Indice:
            if (cat.hasIndex(it->nome))
                sql << QStringLiteral("DROP INDEX ") + it->nome;
            break;
        case PassoEstrutura::Tipo::Gatilho:
            if (cat.hasTrigger(it->nome))
                sql << QStringLiteral("DROP TRIGGER ") + it->nome;
            break;
        case PassoEstrutura::Tipo::Visao:
            if (cat.hasView(it->nome))
                sql << QStringLiteral("DROP VIEW ") + it->nome;
            break;
        case PassoEstrutura::Tipo::Carga:
        case PassoEstrutura::Tipo::Acerto:
        case PassoEstrutura::Tipo::Correcao:
        case PassoEstrutura::Tipo::Largura:
        case PassoEstrutura::Tipo::Blob:
            break;
        }
    }
    for (const QString& s : sql)
        base.executeImmediate(s);
    base.transaction().commit();
}

void linhas(db::Database& base)
{
    for (const char* s : {
             "insert into empresa (idempresa, razao, nomefantasia) values (1, 'EMPRESA ANTIGA', 'ANTIGA')",
             "insert into nivelacesso (idnivel, descricao) values (1, 'ADMINISTRADOR')",
             "insert into nivelacesso (idnivel, descricao) values (2, 'CAIXA')",
             "insert into usuarios (idusuario, login, senha, perfilacesso, restringeempr) values (1, 'ADMIN', '0629', 'ADMINISTRADOR', 2)",
             "insert into config (idconfig, empresa, limitereg, casasdec_prod) values (1, 1, 500, 2)",
             "insert into configcli (idconfigcli, empresa) values (1, 1)",
             "insert into itensos (iditensos, empresa) values (1, 1)",
             "insert into produtos (idproduto, empresa, nprod, descricao, precocompra, qtdedisp, situacao)"
             " values (1, 1, '000001', 'PARAFUSO', 2.5, 10, 'Ativo')",
             "insert into produtosforne (idprodutosforne, idproduto, codigoforne) values (1, 1, 'PF-9')",
             "insert into vendas (idvenda, empresa, nvenda, status) values (1, 1, '000001', 'a Faturar')",
             "insert into ivendas (idivenda, empresa, nvenda, nprod, descricao, qtde) values (1, 1, '000001', '000001', 'PARAFUSO', 3)",
             "insert into compras (idcompra, empresa, ncompra) values (1, 1, '000001')",
         })
        db::execute(base, QString::fromUtf8(s));
    base.transaction().commit();
}

QString cria_modelo(const QString& nome, void (*prepara)(db::Database&))
{
    registra_scripts_do_banco();
    const QString p = test_dir() + u'/' + nome;
    QFile::remove(p);
    db::ConnectParams cp;
    cp.path = p;
    db::Database::create(cp);
    db::Database base;
    base.connect(cp);
    prepara(base);
    base.disconnect();
    return p;
}

} // namespace

QString banco_50001()
{
    static const QString p = cria_modelo(QStringLiteral("banco50001.fdb"), [](db::Database& base) {
        cria_base_inicial(base);
        envelhece(base);
        linhas(base);
    });
    return p;
}

QString banco_50010()
{
    static const QString p = cria_modelo(QStringLiteral("banco50010.fdb"), [](db::Database& base) {
        cria_base_inicial(base);
        envelhece(base);
        linhas(base);
        garante_estrutura(base);
        atualiza_banco(base, QStringLiteral("50010"));
        base.transaction().commit();
    });
    return p;
}

bool copia_banco(const QString& modelo, const QString& destino)
{
    QFile::remove(destino);
    if (!QFile::copy(modelo, destino))
        return false;
    return QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner);
}

QStringList descreve_catalogo(db::Database& base)
{
    QStringList out;
    const auto linhas = [&](const char* sql) {
        db::Query q(base, QString::fromLatin1(sql));
        q.open();
        return q.fetchAll();
    };
    const auto txt = [](const QVariant& v) { return v.toString().simplified(); };

    for (const db::Row& r : linhas("select trim(rdb$relation_name), rdb$view_source from rdb$relations"
                                   " where coalesce(rdb$system_flag, 0) = 0"))
        out << (r[1].isNull() ? QStringLiteral("TABELA ") + txt(r[0]) : QStringLiteral("VISAO %1: %2").arg(txt(r[0]), txt(r[1])));
    for (const db::Row& r : linhas(
             "select trim(rf.rdb$relation_name), trim(rf.rdb$field_name), f.rdb$field_type, coalesce(f.rdb$field_sub_type, 0),"
             " coalesce(f.rdb$character_length, f.rdb$field_length), coalesce(f.rdb$field_precision, 0),"
             " coalesce(f.rdb$field_scale, 0), coalesce(rf.rdb$null_flag, f.rdb$null_flag, 0)"
             " from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source"
             " join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name where coalesce(r.rdb$system_flag, 0) = 0")) {
        QStringList tipo;
        for (int i = 2; i < 8; ++i)
            tipo << txt(r[i]);
        out << QStringLiteral("COLUNA %1.%2 %3").arg(txt(r[0]), txt(r[1]), tipo.join(u','));
    }
    QHash<QString, QStringList> segmentos;
    for (const db::Row& r : linhas("select trim(rdb$index_name), trim(rdb$field_name) from rdb$index_segments"
                                   " order by rdb$index_name, rdb$field_position"))
        segmentos[txt(r[0])] << txt(r[1]);
    for (const db::Row& r : linhas("select trim(rdb$index_name), trim(rdb$relation_name), coalesce(rdb$unique_flag, 0),"
                                   " coalesce(rdb$index_type, 0) from rdb$indices where coalesce(rdb$system_flag, 0) = 0"))
        out << QStringLiteral("INDICE %1 %2 (%3) %4,%5")
                   .arg(txt(r[0]), txt(r[1]), segmentos.value(txt(r[0])).join(u','), txt(r[2]), txt(r[3]));
    for (const db::Row& r : linhas("select trim(rdb$constraint_name), trim(rdb$relation_name), trim(rdb$constraint_type)"
                                   " from rdb$relation_constraints where rdb$constraint_name not starting with 'INTEG_'"))
        out << QStringLiteral("CHAVE %1 %2 %3").arg(txt(r[0]), txt(r[1]), txt(r[2]));
    for (const db::Row& r : linhas("select trim(rdb$trigger_name), trim(rdb$relation_name), rdb$trigger_type,"
                                   " rdb$trigger_sequence, coalesce(rdb$trigger_inactive, 0), rdb$trigger_source"
                                   " from rdb$triggers where coalesce(rdb$system_flag, 0) = 0"))
        out << QStringLiteral("GATILHO %1 %2 %3,%4,%5: %6").arg(txt(r[0]), txt(r[1]), txt(r[2]), txt(r[3]), txt(r[4]), txt(r[5]));
    for (const db::Row& r : linhas("select trim(rdb$generator_name) from rdb$generators where coalesce(rdb$system_flag, 0) = 0"))
        out << QStringLiteral("GERADOR ") + txt(r[0]);
    out.sort();
    return out;
}

QStringList diferenca(const QStringList& a, const QStringList& b)
{
    const std::set<QString> em_b(b.begin(), b.end());
    QStringList out;
    for (const QString& s : a)
        if (!em_b.count(s))
            out << s;
    return out;
}
