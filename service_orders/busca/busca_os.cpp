#include "service_orders/busca/busca_os.h"

#include "platform/db/Query.h"

namespace busca_os {

namespace {
const QString kEmpresa = QStringLiteral("pempresa");
QString param(const char* nome) { return db::searchParam(QString::fromLatin1(nome)); }
} // namespace

QString ordens(int empresa, const QDate& data, CriterioOS criterio, const QString& texto, QVariantHash& p)
{
    QString sql = QStringLiteral("select idordem, empresa, nordem, datacadastro, idcliente, nomecliente, situacao, vltotal"
                                 " from ordemservico where empresa = :pempresa");
    p[kEmpresa] = empresa;
    if (data.isValid()) {
        sql += QStringLiteral(" and datacadastro = :data");
        p[QStringLiteral("data")] = data;
    }
    const QString t = texto.trimmed();
    if (!t.isEmpty()) {
        switch (criterio) {
        case CriterioOS::Numero:
            sql += QStringLiteral(" and nordem like ") + param("texto");
            p[QStringLiteral("texto")] = u'%' + t;
            break;
        case CriterioOS::CodigoCliente:
            sql += QStringLiteral(" and idcliente like ") + param("texto");
            p[QStringLiteral("texto")] = u'%' + t;
            break;
        case CriterioOS::NomeCliente:
            sql += QStringLiteral(" and upper(nomecliente) like ") + param("texto");
            p[QStringLiteral("texto")] = u'%' + t.toUpper() + u'%';
            break;
        }
    }
    return sql;
}

QString equipamentos(int empresa, const QString& codcli, CriterioEquipamento criterio, const QString& texto, QVariantHash& p)
{
    QString sql = QStringLiteral("select * from equipcli where empresa = :pempresa and codcli = ") + param("codcli");
    p[kEmpresa] = empresa;
    p[QStringLiteral("codcli")] = codcli;
    const QString t = texto.trimmed();
    if (!t.isEmpty()) {
        switch (criterio) {
        case CriterioEquipamento::Descricao:
            sql += QStringLiteral(" and upper(descricao) like ") + param("texto");
            p[QStringLiteral("texto")] = u'%' + t.toUpper() + u'%';
            break;
        case CriterioEquipamento::Codigo:
            sql += QStringLiteral(" and codigo like ") + param("texto");
            p[QStringLiteral("texto")] = u'%' + t;
            break;
        case CriterioEquipamento::Serie:
            sql += QStringLiteral(" and nserie like ") + param("texto");
            p[QStringLiteral("texto")] = t;
            break;
        }
    }
    return sql;
}

QString nomes_equipamento(int empresa, const QString& texto, QVariantHash& p)
{
    QString sql = QStringLiteral("select * from grupofin where tipo = 'EQUIP' and empresa = :pempresa");
    p[kEmpresa] = empresa;
    const QString t = texto.trimmed();
    if (!t.isEmpty()) {
        sql += QStringLiteral(" and upper(descricao) like ") + param("texto");
        p[QStringLiteral("texto")] = u'%' + t.toUpper() + u'%';
    }
    return sql;
}

} // namespace busca_os
