#include "core/acesso.h"

#include <QAction>
#include <QMenu>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace {

using R = RegraAcesso;

const RegraAcesso kRegras[] = {
    // a setting or the outside service-order program, together with the profile
    {R::OcultaSeNegada, "bt_fin_crediario", "FIN_CRED", "USACREDIARIO=2"},
    {R::OcultaSeNegada, "bt_fin_boleto", "FIN_BOLETO", "USABOLETO=2"},
    {R::OcultaSeNegada, "tab:AdvPageOS", "ABA_OS", "ini:moduloos=externo"},
    {R::OcultaSeTodas, "AdvToolBar18", "REL_10|REL_11", "ini:moduloos=externo"},

    // tool bars, hidden only when every column is denied
    {R::OcultaSeTodas, "AdvToolBar2", "CAD_CLI|CAD_FORNE|CAD_FUNC", ""},
    {R::OcultaSeTodas, "AdvToolBar6", "CAD_TRANSP|CAD_USUARIOS|CAD_UNIDADES_CLI|CAD_PATRIMONIO|CAD_NIVELACESSO", ""},
    {R::OcultaSeTodas, "AdvToolBar5", "CAD_PROD|CAD_PROD_MOV|CAD_PROD_CONSULTAPRECO|CAD_SERV", ""},
    {R::OcultaSeTodas, "AdvToolBar4", "FIN_REC|FIN_PAG|FIN_CRED|FIN_BOLETO|FIN_CHEQUE", ""},
    {R::OcultaSeTodas, "AdvToolBar1", "FIN_TRANSF|FIN_MOV|FIN_MOV_ENT|FIN_MOV_SAI", ""},
    {R::OcultaSeTodas, "AdvToolBar8", "COM_VENDAS|COM_PREVENDA|COM_TROCA", ""},
    {R::OcultaSeTodas, "AdvToolBar9", "COM_COMPRAS|COM_COTACAO", ""},
    {R::OcultaSeTodas, "AdvToolBar11", "REL_01|REL_02|REL_03", ""},
    {R::OcultaSeTodas, "AdvToolBar13", "REL_04|REL_05|REL_06", ""},
    {R::OcultaSeTodas, "AdvToolBar12", "REL_07|REL_08|REL_09", ""},
    {R::OcultaSeTodas, "sLabel2|sComboBox1", "FIN_REC|FIN_PAG", ""},

    // single columns
    {R::OcultaSeNegada, "bt_cad_cli", "CAD_CLI", ""},
    {R::OcultaSeNegada, "bt_cad_forne", "CAD_FORNE", ""},
    {R::OcultaSeNegada, "bt_cad_func", "CAD_FUNC", ""},
    {R::OcultaSeNegada, "bt_cad_transp", "CAD_TRANSP", ""},
    {R::OcultaSeNegada, "bt_cad_usuarios", "CAD_USUARIOS", ""},
    {R::OcultaSeNegada, "bt_cad_unidades", "CAD_UNIDADES_CLI", ""},
    {R::OcultaSeNegada, "bt_cad_patrimonio", "CAD_PATRIMONIO", ""},
    {R::OcultaSeNegada, "bt_cad_nivelacesso", "CAD_NIVELACESSO", ""},
    {R::OcultaSeNegada, "pmPRODUTOS/Listagem", "CAD_PROD", ""},
    {R::OcultaSeNegada, "pmPRODUTOS/Movimentação de Estoque", "CAD_PROD_MOV", ""},
    {R::OcultaSeNegada, "pmPRODUTOS/Consulta de Preço", "CAD_PROD_CONSULTAPRECO", ""},
    {R::OcultaSeNegada, "pmPRODUTOS/Edição / Atualizar Preços", "CAD_PROD_ALT", ""},
    {R::OcultaSeNegada, "bt_cad_serv", "CAD_SERV", ""},
    {R::OcultaSeNegada, "bt_fin_rec", "FIN_REC", ""},
    {R::OcultaSeNegada, "bt_fin_pag|AdvToolBarSeparatorFIN1", "FIN_PAG", ""},
    {R::OcultaSeNegada, "bt_fin_cheque", "FIN_CHEQUE", ""},
    {R::OcultaSeNegada, "bt_fin_transf|AdvToolBarSeparatorFIN2", "FIN_TRANSF", ""},
    {R::OcultaSeNegada, "bt_fin_demons", "FIN_DEMONS", ""},
    {R::OcultaSeNegada, "bt_fin_mov", "FIN_MOV", ""},
    {R::OcultaSeNegada, "bt_fin_mov_ent", "FIN_MOV_ENT", ""},
    {R::OcultaSeNegada, "bt_fin_mov_sai", "FIN_MOV_SAI", ""},
    {R::OcultaSeNegada, "bt_com_venda", "COM_VENDAS_CAD", ""},
    {R::OcultaSeNegada, "bt_com_prevenda", "COM_PREVENDA_CAD", ""},
    {R::OcultaSeNegada, "bt_com_troca", "COM_TROCA_CAD", ""},
    {R::OcultaSeNegada, "bt_com_lista_vendas|pmHIST_COMERCIAL/Pedidos de Venda", "COM_VENDAS", ""},
    {R::OcultaSeNegada, "pmHIST_COMERCIAL/Pré-venda", "COM_PREVENDA", ""},
    {R::OcultaSeNegada, "pmHIST_COMERCIAL/Trocas", "COM_TROCA", ""},
    {R::OcultaSeNegada, "bt_com_orc|AdvToolBarSeparatorCOM1", "COM_ORC", ""},
    {R::OcultaSeNegada, "bt_com_compras", "COM_COMPRAS", ""},
    {R::OcultaSeNegada, "bt_com_cotacao", "COM_COTACAO", ""},
    {R::OcultaSeNegada, "AdvToolBar10|bt_os_agenda", "OS_AGENDA", ""},
    {R::OcultaSeNegada, "AdvToolBar14|bt_os_os", "OS_OS", ""},
    {R::OcultaSeNegada, "bt_os_cad", "OS_OS_CAD", ""},
    {R::OcultaSeNegada, "bt_os_imp", "OS_OS_IMP", ""},
    {R::OcultaSeNegada, "AdvToolBar15|bt_os_expweb|bt_os_impweb", "OS_OS_WEB", ""},
    {R::OcultaSeNegada, "AdvToolBar22|bt_os_recargas", "OS_RECA", ""},
    {R::OcultaSeNegada, "AdvToolBar16|bt_os_producao", "OS_PRODUCAO", ""},
    {R::OcultaSeNegada, "AdvGlowMenuButton9", "REL_01", ""},
    {R::OcultaSeNegada, "AdvGlowMenuButton11", "REL_02", ""},
    {R::OcultaSeNegada, "AdvGlowMenuButton10", "REL_03", ""},
    {R::OcultaSeNegada, "AdvGlowMenuButton3", "REL_04", ""},
    {R::OcultaSeNegada, "AdvGlowMenuButton7", "REL_05", ""},
    {R::OcultaSeNegada, "AdvGlowButton38", "REL_06", ""},
    {R::OcultaSeNegada, "AdvGlowMenuButton8", "REL_07", ""},
    {R::OcultaSeNegada, "AdvGlowButton39", "REL_08", ""},
    {R::OcultaSeNegada, "AdvGlowMenuButton5", "REL_09", ""},
    {R::OcultaSeNegada, "AdvGlowMenuButton6", "REL_10", ""},
    {R::OcultaSeNegada, "AdvGlowButton27", "REL_11", ""},
    {R::OcultaSeNegada, "tab:AdvPageCADASTROS", "ABA_CADASTROS", ""},
    {R::OcultaSeNegada, "tab:AdvPageFINANCEIRO", "ABA_FINANCEIRO", ""},
    {R::OcultaSeNegada, "tab:AdvPageCOMERCIAL", "ABA_COMERCIAL", ""},
    {R::OcultaSeNegada, "tab:AdvPageRELATORIOS", "ABA_RELATORIOS", ""},
    {R::OcultaSeNegada, "tab:AdvPageFERRAMENTAS", "ABA_FERRAMENTAS", ""},

    // enabled state instead of visibility
    {R::DesabilitaSeNegada, "AdvShapeButton1", "OUT_CONFIG", ""},
    {R::DesabilitaSeNegada, "bt_meumenu_conf", "MEUMENU_CONF", ""},

    // report drop-downs: each numbered entry follows its own column
    {R::OcultaSeNegada, "pmRELCLI/1.1. ", "REL_0101", ""},
    {R::OcultaSeNegada, "pmRELCLI/1.2. ", "REL_0102", ""},
    {R::OcultaSeNegada, "pmRELCLI/1.3. ", "REL_0103", ""},
    {R::OcultaSeNegada, "pmRELCLI/1.4. ", "REL_0104", ""},
    {R::OcultaSeNegada, "pmRELCLI/1.5. ", "REL_0105", ""},
    {R::OcultaSeNegada, "pmRELCLI/1.6. ", "REL_0106", ""},
    {R::OcultaSeNegada, "pmRELCLI/1.7. ", "REL_0107", ""},
    {R::OcultaSeNegada, "pmRELESTOQUE/2.1. ", "REL_0201", ""},
    {R::OcultaSeNegada, "pmRELESTOQUE/2.2. ", "REL_0202", ""},
    {R::OcultaSeNegada, "pmRELESTOQUE/2.3. ", "REL_0203", ""},
    {R::OcultaSeNegada, "pmRELESTOQUE/2.4. ", "REL_0204", ""},
    {R::OcultaSeNegada, "pmRELESTOQUE/2.5. ", "REL_0205", ""},
    {R::OcultaSeNegada, "pmRELESTOQUE/2.6. ", "REL_0206", ""},
    {R::OcultaSeNegada, "pmRELESTOQUE/2.7. ", "REL_0207", ""},
    {R::OcultaSeNegada, "pmRELESTOQUE/2.8. ", "REL_0208", ""},
    {R::OcultaSeNegada, "pmRELESTOQUE/2.9. ", "REL_0209", ""},
    {R::OcultaSeNegada, "pmCADOUTROS/3.1. ", "REL_0301", ""},
    {R::OcultaSeNegada, "pmCADOUTROS/3.2. ", "REL_0302", ""},
    {R::OcultaSeNegada, "pmRELRECEBER/4.1. ", "REL_0401", ""},
    {R::OcultaSeNegada, "pmRELRECEBER/4.2. ", "REL_0402", ""},
    {R::OcultaSeNegada, "pmRELRECEBER/4.3. ", "REL_0403", ""},
    {R::OcultaSeNegada, "pmRELPAGAR/5.1. ", "REL_0501", ""},
    {R::OcultaSeNegada, "pmRELPAGAR/5.2. ", "REL_0502", ""},
    {R::OcultaSeNegada, "pmRELPAGAR/5.3. ", "REL_0503", ""},
    {R::OcultaSeNegada, "pmRELVENDAS/7.1. ", "REL_0701", ""},
    {R::OcultaSeNegada, "pmRELVENDAS/7.2. ", "REL_0702", ""},
    {R::OcultaSeNegada, "pmRELVENDAS/7.3. ", "REL_0703", ""},
    {R::OcultaSeNegada, "pmRELVENDAS/7.4. ", "REL_0704", ""},
    {R::OcultaSeNegada, "pmRELVENDAS/7.5. ", "REL_0705", ""},
    {R::OcultaSeNegada, "pmRELVENDAS/7.6. ", "REL_0706", ""},
    {R::OcultaSeNegada, "pmRELVENDAS/7.7. ", "REL_0707", ""},
    {R::OcultaSeNegada, "pmRELVENDAS/7.8. ", "REL_0708", ""},
    {R::OcultaSeNegada, "pmCOMOUTROS/9.1. ", "REL_0901", ""},
    {R::OcultaSeNegada, "pmCOMOUTROS/9.2. ", "REL_0902", ""},
    {R::OcultaSeNegada, "pmRELOSS/10.1. ", "REL_1001", ""},
    {R::OcultaSeNegada, "pmRELOSS/10.2. ", "REL_1002", ""},
    {R::OcultaSeNegada, "pmRELOSS/10.3. ", "REL_1003", ""},
    {R::OcultaSeNegada, "pmRELOSS/10.4. ", "REL_1004", ""},
};

QString semAtalho(QString t)
{
    return t.remove(u'&');
}

bool condicao(const QString& cond, const ContextoAcesso& ctx)
{
    if (cond.isEmpty())
        return false;
    const qsizetype eq = cond.indexOf(u'=');
    const QString chave = cond.left(eq), valor = cond.mid(eq + 1);
    if (chave.startsWith(QLatin1String("ini:")))
        return ctx.configIni && ctx.configIni(chave.mid(4)).trimmed().compare(valor, Qt::CaseInsensitive) == 0;
    return ctx.config && ctx.config(chave).trimmed() == valor;
}

} // namespace

std::span<const RegraAcesso> regras_acesso()
{
    return kRegras;
}

bool define_controle(QWidget* janela, const QString& alvo, bool valor, bool habilitar)
{
    if (alvo.startsWith(QLatin1String("tab:"))) {
        auto* pagina = janela->findChild<QWidget*>(alvo.mid(4));
        if (!pagina)
            return false;
        for (QWidget* w = pagina->parentWidget(); w; w = w->parentWidget()) {
            if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
                const int i = tabs->indexOf(pagina);
                if (i < 0)
                    return false;
                if (habilitar)
                    tabs->setTabEnabled(i, valor);
                else
                    tabs->setTabVisible(i, valor);
                return true;
            }
        }
        return false;
    }
    const qsizetype barra = alvo.indexOf(u'/');
    if (barra > 0) {
        auto* menu = janela->findChild<QMenu*>(alvo.left(barra));
        if (!menu)
            return false;
        const QString texto = alvo.mid(barra + 1);
        QAction* achada = nullptr;
        for (QAction* a : menu->actions()) {
            const QString t = semAtalho(a->text());
            if (t == texto || (texto.endsWith(u' ') && t.startsWith(texto))) {
                achada = a;
                break;
            }
        }
        if (!achada)
            return false;
        habilitar ? achada->setEnabled(valor) : achada->setVisible(valor);
        return true;
    }
    QObject* o = janela->findChild<QObject*>(alvo);
    if (auto* w = qobject_cast<QWidget*>(o)) {
        habilitar ? w->setEnabled(valor) : w->setVisible(valor);
        return true;
    }
    if (auto* a = qobject_cast<QAction*>(o)) {
        habilitar ? a->setEnabled(valor) : a->setVisible(valor);
        return true;
    }
    return false;
}

void aplica_regras_acesso(QWidget* janela, const ContextoAcesso& ctx)
{
    for (const RegraAcesso& r : kRegras) {
        const QStringList colunas = QString::fromLatin1(r.colunas).split(u'|');
        int negadas = 0;
        for (const QString& c : colunas)
            if (!ctx.permitido(c))
                ++negadas;
        bool oculta = condicao(QString::fromLatin1(r.condicao), ctx);
        if (r.tipo == RegraAcesso::OcultaSeTodas)
            oculta = oculta || negadas == colunas.size();
        else
            oculta = oculta || negadas > 0;
        const bool habilitar = r.tipo == RegraAcesso::DesabilitaSeNegada;
        // an allowed command keeps whatever enabled state the window gave it
        if (habilitar && !oculta)
            continue;
        for (const QString& alvo : QString::fromUtf8(r.controles).split(u'|'))
            define_controle(janela, alvo, !oculta, habilitar);
    }
}
