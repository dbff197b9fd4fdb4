#include "registries/servicos/servicos.h"

#include "platform/db/Error.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"
#include "registries/comum/cadastros.h"

#include <algorithm>

namespace {
const QString kEmpresa = QStringLiteral("pempresa");

// Firebird's "conversion error from string": a stored code is not a number.
constexpr qint64 kErroConversao = 335544334;

QString contem(const QString& texto)
{
    return u'%' + db::likeEscape(texto.trimmed().toUpper()) + u'%';
}
} // namespace

QString formata_codigo_servico(qint64 n, int digitos)
{
    return QStringLiteral("%1").arg(n, digitos > 0 ? digitos : 0, 10, QLatin1Char('0'));
}

GravacaoServico codigo_servico(db::Database& db, int empresa, const QString& codigo, bool novo, int digitos)
{
    GravacaoServico r;
    r.codigo = codigo.trimmed();
    if (r.codigo.isEmpty()) {
        QVariant maior;
        try {
            maior = db::scalar(db, QStringLiteral("select max(cast(nservico as integer)) as numero from servicos where empresa = :pempresa"),
                               {{kEmpresa, empresa}});
        } catch (const db::Error& e) {
            if (std::find(e.codes().begin(), e.codes().end(), kErroConversao) == e.codes().end() && e.gdscode() != kErroConversao)
                throw;
            r.situacao = GravacaoServico::CodigoNaoNumerico;
            return r;
        }
        const qint64 excluido = maior_codigo_excluido(db, QStringLiteral("SERVICOS"), empresa);
        r.codigo = formata_codigo_servico((maior.isNull() ? excluido : std::max<qint64>(maior.toLongLong(), excluido)) + 1, digitos);
    } else if (novo) {
        db::Query q(db, QStringLiteral("select first 1 descricao from servicos where empresa = :pempresa and nservico = :codigo"));
        q.bind(kEmpresa, empresa).bind(QStringLiteral("codigo"), r.codigo);
        q.open();
        if (!q.eof()) {
            r.situacao = GravacaoServico::CodigoEmUso;
            r.descricao = q.value(0).toString();
        }
    }
    return r;
}

GravacaoServico grava_servico(db::Database& db, db::Record& servico, int empresa, int digitos)
{
    const GravacaoServico r = codigo_servico(db, empresa, servico.value(QStringLiteral("NSERVICO")).toString(), servico.isNew(), digitos);
    if (r.situacao != GravacaoServico::Gravado)
        return r;
    db::grava_da_empresa(db, servico, empresa, [&r](db::Record& s) {
        if (s.value(QStringLiteral("NSERVICO")).toString() != r.codigo)
            s.setValue(QStringLiteral("NSERVICO"), r.codigo);
    });
    return r;
}

void exclui_servico(db::Database& db, const QVariant& idservico)
{
    db::emUnidade(db, [&] {
        // service-order lines keep its code: no service registered later may take it
        marca_codigo_excluido(db, QStringLiteral("SERVICOS"), QStringLiteral("NSERVICO"), QStringLiteral("IDSERVICO"), idservico);
        db::execute(db, QStringLiteral("delete from servicos where idservico = :id"), {{QStringLiteral("id"), idservico}});
    });
}

double preco_servico(const ServicoEscolhido& servico, const QString& tabela, const QString& tab02, const QString& tab03)
{
    if (tabela == tab02)
        return servico.valor2;
    if (tabela == tab03)
        return servico.valor3;
    return servico.valor;
}

QString busca_servicos(int empresa, CriterioServico criterio, const QString& texto, const QString& grupo, QVariantHash& p)
{
    QString sql = QStringLiteral("select * from servicos where empresa = :pempresa");
    p[kEmpresa] = empresa;
    if (!texto.trimmed().isEmpty()) {
        if (criterio == CriterioServico::Descricao) {
            sql += QStringLiteral(" and %1 like :texto escape '\\'").arg(db::semAcento(QStringLiteral("descricao")));
            p[QStringLiteral("texto")] = contem(texto);
        } else {
            // codes ending with the text
            sql += QStringLiteral(" and nservico like :texto escape '\\'");
            p[QStringLiteral("texto")] = u'%' + db::likeEscape(texto.trimmed());
        }
    }
    if (!grupo.isEmpty()) {
        sql += QStringLiteral(" and grupo = :grupo");
        p[QStringLiteral("grupo")] = grupo;
    }
    return sql;
}

QString busca_grupos_servico(int empresa, const QString& texto, QVariantHash& p)
{
    QString sql = QStringLiteral("select * from gruposserv where empresa = :pempresa");
    p[kEmpresa] = empresa;
    if (!texto.trimmed().isEmpty()) {
        sql += QStringLiteral(" and %1 like :texto escape '\\'").arg(db::semAcento(QStringLiteral("descricao")));
        p[QStringLiteral("texto")] = contem(texto);
    }
    return sql;
}

std::vector<db::Row> grupos_servico(db::Database& db, int empresa, QStringList& colunas)
{
    db::Query q(db, QStringLiteral("select * from gruposserv where empresa = :pempresa order by descricao"));
    q.bind(kEmpresa, empresa);
    q.open();
    colunas = q.columns();
    return q.fetchAll();
}

QStringList descricoes_grupos_servico(db::Database& db, int empresa)
{
    db::Query q(db, QStringLiteral("select descricao from gruposserv where empresa = :pempresa order by descricao"));
    q.bind(kEmpresa, empresa);
    QStringList out;
    for (q.open(); !q.eof(); q.next())
        out << q.value(0).toString();
    return out;
}

std::optional<QString> grupo_servico(db::Database& db, const QString& codigo)
{
    db::Query q(db, QStringLiteral("select descricao from gruposserv where codigo = :codigo"));
    q.bind(QStringLiteral("codigo"), codigo);
    q.open();
    if (q.eof())
        return std::nullopt;
    const QString d = q.value(0).toString();
    q.close();
    return d;
}

void grava_grupo_servico(db::Database& db, db::Record& grupo, int empresa)
{
    db::grava_da_empresa(db, grupo, empresa);
}

void exclui_grupo_servico(db::Database& db, db::Record& grupo)
{
    db::exclui_registro(db, grupo);
}
