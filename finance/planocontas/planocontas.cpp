#include "finance/planocontas/planocontas.h"

#include "platform/db/Record.h"
#include "platform/db/Unidade.h"

QString descricao_plano(const QString& codigo, const QString& nome)
{
    return (codigo.isEmpty() ? nome : codigo + QStringLiteral(" - ") + nome).left(100);
}

std::vector<db::Row> planos(db::Database& db, QStringList& colunas)
{
    db::Query q(db, QStringLiteral("select * from planodeconta order by descricao"));
    q.open();
    colunas = q.columns();
    return q.fetchAll();
}

QString sql_busca_planos(const QString& tipo, const QString& texto, QVariantHash& p)
{
    QString sql = QStringLiteral("select * from planodeconta where tipo = :tipo");
    p[QStringLiteral("tipo")] = tipo;
    const QString t = texto.trimmed().toUpper();
    if (!t.isEmpty()) {
        sql += QStringLiteral(" and %1 like :t escape '\\'").arg(db::semAcento(QStringLiteral("descricao")));
        p[QStringLiteral("t")] = u'%' + db::likeEscape(t) + u'%';
    }
    return sql;
}

std::vector<db::Row> busca_planos(db::Database& db, const QString& tipo, const QString& texto, QStringList& colunas)
{
    QVariantHash p;
    db::Query q(db, sql_busca_planos(tipo, texto, p) + QStringLiteral(" order by descricao"));
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        q.bind(it.key(), it.value());
    q.open();
    colunas = q.columns();
    return q.fetchAll();
}

QString confere_plano(db::Database& db, const QVariant& id, const QString& codigo, const QString& tipo, const QVariant& idmae)
{
    // The cash forecast finds a row's branch by the code's prefix and sums it under one type.
    const QString c = codigo.trimmed();
    if (c.isEmpty())
        return {};
    const QVariant eu = id.isNull() || !id.isValid() ? QVariant(0) : id;
    const int outros = db::scalar(db, QStringLiteral("select count(*) from planodeconta where codhierarquia = :c"
                                                     " and idplanoconta <> :id"),
                                  {{QStringLiteral("c"), c}, {QStringLiteral("id"), eu}})
                           .toInt();
    if (outros > 0)
        return QStringLiteral("Código \"%1\" já cadastrado no plano de contas.").arg(c);
    QString maeEscolhida;
    if (idmae.isValid() && !idmae.isNull() && !idmae.toString().isEmpty())
        maeEscolhida = db::scalar(db, QStringLiteral("select codhierarquia from planodeconta where idplanoconta = :id"),
                                  {{QStringLiteral("id"), idmae}})
                           .toString()
                           .trimmed();
    const qsizetype ponto = c.lastIndexOf(u'.');
    if (ponto >= 0) {
        const QString mae = c.left(ponto);
        db::Query q(db, QStringLiteral("select tipo, idplanoconta from planodeconta where codhierarquia = :c"));
        q.bind(QStringLiteral("c"), mae);
        q.open();
        if (q.eof())
            return QStringLiteral("Conta mãe \"%1\" não cadastrada no plano de contas.").arg(mae);
        const QString tipoMae = q.value(0).toString();
        const QVariant idPeloCodigo = q.value(1);
        q.close();
        // the branch the code puts the row in is the one chosen for it
        if (!maeEscolhida.isEmpty() && idPeloCodigo.toLongLong() != idmae.toLongLong())
            return QStringLiteral("O código \"%1\" não é de uma sub-conta da conta mãe \"%2\".").arg(c, maeEscolhida);
        if (tipoMae != tipo)
            return QStringLiteral("A conta mãe \"%1\" é do grupo \"%2\".").arg(mae, tipoMae);
    } else if (!maeEscolhida.isEmpty()) {
        return QStringLiteral("O código \"%1\" não é de uma sub-conta da conta mãe \"%2\".").arg(c, maeEscolhida);
    }
    // a row whose group changes takes its branch along only when the branch is of that group
    db::Query f(db, QStringLiteral("select first 1 codhierarquia, tipo from planodeconta where codhierarquia starting with :p"
                                   " and tipo <> :tipo and idplanoconta <> :id"));
    f.bind(QStringLiteral("p"), c + u'.').bind(QStringLiteral("tipo"), tipo).bind(QStringLiteral("id"), eu);
    f.open();
    if (!f.eof())
        return QStringLiteral("A sub-conta \"%1\" é do grupo \"%2\".").arg(f.value(0).toString(), f.value(1).toString());
    return {};
}

void grava_plano(db::Database& db, db::Record& conta)
{
    const QString codigo = QStringLiteral("CODHIERARQUIA"), nome = QStringLiteral("DESCRICAO2"), descricao = QStringLiteral("DESCRICAO");
    db::emUnidade(db, [&] {
        // the display name follows the code and the name only when one of them is written: another
        // terminal's rename stays when this save changes neither
        if (conta.isNew() || conta.isChanged(codigo) || conta.isChanged(nome)) {
            conta.setValue(descricao, descricao_plano(conta.value(codigo).toString(), conta.value(nome).toString()));
            conta.setRotulo(descricao, QStringLiteral("Nomenclatura"));
        }
        conta.post();
    });
}

void exclui_plano(db::Database& db, db::Record& conta)
{
    db::emUnidade(db, [&] { conta.remove(); });
}

std::vector<ContaArvore> arvore_contas(db::Database& db, const QString& tipo)
{
    db::Query q(db, QStringLiteral("select idplanoconta, descricao, idcontamae from planodeconta where tipo = :tipo order by descricao"));
    q.bind(QStringLiteral("tipo"), tipo);
    std::vector<ContaArvore> r;
    for (q.open(); !q.eof(); q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt()});
    return r;
}
