#include "core/meumenu.h"

#include "core/DM.h"
#include "platform/db/Savepoint.h"

namespace {
const Atalho kAtalhos[] = {
    {"bt_meumenu_cad_cli", "CAD_CLIENTES", "CAD_CLI", "AdvToolBarCAD"},
    {"bt_meumenu_cad_forne", "CAD_FORNECEDORES", "CAD_FORNE", "AdvToolBarCAD"},
    {"bt_meumenu_cad_func", "CAD_FUNCIONARIOS", "CAD_FUNC", "AdvToolBarCAD"},
    {"bt_meumenu_cad_prod", "CAD_PRODUTOS", "", "AdvToolBarCAD"},
    {"bt_meumenu_cad_serv", "CAD_SERVICOS", "CAD_SERV", "AdvToolBarCAD"},
    {"bt_meumenu_fin_rec", "FIN_REC", "FIN_REC", "AdvToolBarFIN"},
    {"bt_meumenu_fin_cheque", "FIN_CHEQUE", "FIN_CHEQUE", "AdvToolBarFIN"},
    {"bt_meumenu_fin_boleto", "FIN_BOLETO", "FIN_BOLETO", "AdvToolBarFIN"},
    {"bt_meumenu_fin_crediario", "FIN_CREDIARIO", "FIN_CRED", "AdvToolBarFIN"},
    {"bt_meumenu_fin_pag", "FIN_PAG", "FIN_PAG", "AdvToolBarFIN"},
    {"bt_meumenu_fin_mov", "FIN_MOV", "FIN_MOV", "AdvToolBarFIN"},
    {"bt_meumenu_fin_ent", "FIN_MOENT", "FIN_MOV_ENT", "AdvToolBarFIN"},
    {"bt_meumenu_fin_sai", "FIN_MOVSAI", "FIN_MOV_SAI", "AdvToolBarFIN"},
    {"bt_meumenu_com_venda", "COM_VENDA", "COM_VENDAS_CAD", "AdvToolBarCOM"},
    {"bt_meumenu_com_prevenda", "COM_PREVENDA", "COM_PREVENDA_CAD", "AdvToolBarCOM"},
    {"bt_meumenu_com_troca", "COM_TROCA", "COM_TROCA_CAD", "AdvToolBarCOM"},
    {"bt_meumenu_com_pdv", "COM_PDV", "-", "AdvToolBarCOM"},
    {"bt_meumenu_com_orc", "COM_ORC", "COM_ORC", "AdvToolBarCOM"},
    {"bt_meumenu_com_nfe", "COM_NFE", "", "AdvToolBarCOM"},
    {"bt_meumenu_com_compra", "COM_COMPRA", "COM_COMPRAS", "AdvToolBarCOM"},
    {"bt_meumenu_com_cotacao", "COM_COTACAO", "COM_COTACAO", "AdvToolBarCOM"},
    {"bt_meumenu_os_agenda", "OS_AGENDA", "OS_AGENDA", "AdvToolBarOS"},
    {"bt_meumenu_os_os", "OS_OS", "OS_OS", "AdvToolBarOS"},
    {"bt_meumenu_os_nfse", "OS_NFSE", "", "AdvToolBarOS"},
};
} // namespace

std::span<const Atalho> atalhos()
{
    return kAtalhos;
}

QHash<QString, int> le_meumenu(int idusuario)
{
    QHash<QString, int> flags;
    for (const Atalho& a : kAtalhos)
        flags.insert(QString::fromLatin1(a.flag), 0);
    db::Query q(DM->Database, QStringLiteral("select * from meumenu where idusuario = :id"));
    q.bind(QStringLiteral("id"), idusuario).open();
    if (!q.eof())
        for (auto it = flags.begin(); it != flags.end(); ++it)
            it.value() = q.value(it.key()).toInt();
    return flags;
}

void grava_meumenu(int idusuario, const QHash<QString, int>& flags)
{
    db::inSavepoint(DM->Database, [&] {
        db::Record r = DM->registro(QStringLiteral("MEUMENU"));
        const QVariant id = db::scalar(DM->Database, QStringLiteral("select first 1 idmeumenu from meumenu where idusuario = :id"),
                                       {{QStringLiteral("id"), idusuario}});
        if (id.isValid())
            r.load(id);
        r.setValue(QStringLiteral("IDUSUARIO"), idusuario);
        for (const Atalho& a : kAtalhos)
            r.setValue(QString::fromLatin1(a.flag), flags.value(QString::fromLatin1(a.flag)) ? 1 : 0);
        r.post();
    });
    DM->Transaction().commitRetaining();
}
