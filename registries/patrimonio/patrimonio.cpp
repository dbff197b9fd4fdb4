#include "registries/patrimonio/patrimonio.h"

#include "platform/db/Query.h"
#include "platform/db/Record.h"
#include "platform/db/Unidade.h"

#include <QDate>

const QStringList& criterios_patrimonio()
{
    static const QStringList c = {QStringLiteral("por Código"), QStringLiteral("por Descrição"), QStringLiteral("por Nº de Serie"),
                                  QStringLiteral("por Funcionário")};
    return c;
}

QString filtro_patrimonio(CriterioPatrimonio criterio, const QString& texto, const QString& departamento, bool inativos,
                          QVariantHash& p)
{
    QString f;
    if (!texto.isEmpty()) {
        const QString s = texto.trimmed();
        switch (criterio) {
        case CriterioPatrimonio::Codigo:
            f = QStringLiteral(" and codigo like %1 escape '\\'").arg(db::searchParam(QStringLiteral("t")));
            p[QStringLiteral("t")] = u'%' + db::likeEscape(s);
            break;
        case CriterioPatrimonio::NSerie:
            f = QStringLiteral(" and nserie like %1 escape '\\'").arg(db::searchParam(QStringLiteral("t")));
            p[QStringLiteral("t")] = u'%' + db::likeEscape(s);
            break;
        case CriterioPatrimonio::Descricao:
            f = QStringLiteral(" and upper(descricao) like %1 escape '\\'").arg(db::searchParam(QStringLiteral("t")));
            p[QStringLiteral("t")] = u'%' + db::likeEscape(s.toUpper()) + u'%';
            break;
        case CriterioPatrimonio::Funcionario:
            f = QStringLiteral(" and upper(funcionario) like %1 escape '\\'").arg(db::searchParam(QStringLiteral("t")));
            p[QStringLiteral("t")] = u'%' + db::likeEscape(s.toUpper()) + u'%';
            break;
        }
    }
    if (!departamento.isEmpty()) {
        f += QStringLiteral(" and departamento = ") + db::searchParam(QStringLiteral("depto"));
        p[QStringLiteral("depto")] = departamento;
    }
    if (!inativos)
        f += QStringLiteral(" and status <> 'Inativo'");
    return f;
}

QString sql_lista_patrimonio(const QVariant& empresa, CriterioPatrimonio criterio, const QString& texto,
                             const QString& departamento, bool inativos, QVariantHash& p)
{
    p[QStringLiteral("pempresa")] = empresa;
    return QStringLiteral("select * from ferramentas where empresa = :pempresa")
           + filtro_patrimonio(criterio, texto, departamento, inativos, p);
}

void inicia_patrimonio(db::Record& f)
{
    f.clear();
    f.setValue(QStringLiteral("DATACAD"), QDate::currentDate());
    f.setValue(QStringLiteral("STATUS"), QStringLiteral("Ativo"));
}

QVariant grava_patrimonio(db::Database& db, db::Record& f, int empresa)
{
    QVariant id = db::emUnidade(db, [&] {
        f.setValue(QStringLiteral("EMPRESA"), empresa);
        return f.post();
    });
    return id;
}

void exclui_patrimonio(db::Database& db, int idferramenta)
{
    db::emUnidade(db, [&] {
        db::execute(db, QStringLiteral("delete from ferramentas where idferramenta = :id"), {{QStringLiteral("id"), idferramenta}});
    });
}
