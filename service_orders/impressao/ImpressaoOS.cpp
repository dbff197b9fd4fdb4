/*
 * Turns a menu entry and an order id into a printout: imprime loads the order and the settings,
 * and imprime_ordem picks the layout by the entry's objectName and sends it to a preview, a dialog
 * or the text printer. Those objectNames are the link between the menu, the settings that caption
 * and hide its entries, and the dispatch, so they must agree in all three. The e-mail and the
 * blank forms work through registration instead: registra_impressao_os hands over callbacks that
 * build their documents later, when asked. Orders are read anew at each action, so nothing is
 * cached between printouts.
 */
#include "service_orders/impressao/ImpressaoOS.h"

#include "core/DM.h"
#include "core/Telas.h"
#include "core/email/abre_email.h"
#include "core/documentos/linhas.h"
#include "core/email/email.h"
#include "core/helpers.h"
#include "core/impressos/impressos.h"
#include "core/programa.h"
#include "core/sessao.h"
#include "platform/db/Consulta.h"
#include "platform/db/Error.h"
#include "platform/ini/IniFile.h"
#include "platform/report/PreviewDialog.h"
#include "platform/textprint/TextPrinter.h"
#include "platform/ui/Messages.h"
#include "service_orders/impressao/ReciboOS2Form.h"
#include "service_orders/impressao/SelecionaOSForm.h"
#include "service_orders/impressao/impressao_os.h"
#include "service_orders/impressao/modelo_custom.h"

#include <QAction>
#include <QFile>
#include <QFont>
#include <QMenu>
#include <QToolButton>

#define S QStringLiteral

namespace osimp {

namespace {

// An empty path or a missing file gives a null image rather than an error, so a printout still
// goes ahead without its logo.
QImage imagem(const QString& arquivo) { return !arquivo.isEmpty() && QFile::exists(arquivo) ? QImage(arquivo) : QImage(); }

void previa(const report::Document& doc, QWidget* pai)
{
    report::PreviewDialog d(doc, pai);
    d.setWindowState(d.windowState() | Qt::WindowMaximized);
    ui::execDialog(d);
}

QString config_ini() { return arquivo_programa(S("config.ini")); }

// Models 04 and 05 print on a matrix printer at the width of config.ini [ordemservico] colunas.
void texto(const textprint::Job& j, QWidget* pai) { textprint::print(j, impressos::opcoes_matricial(config_ini()), pai); }

// On a bad width the message is shown here and nullopt returned; the caller then has nothing more
// to say and just stops.
std::optional<int> largura(QWidget*)
{
    QString erro;
    const auto w = largura_texto(ini::IniFile::value(config_ini(), S("ordemservico"), S("colunas")), &erro);
    if (!w)
        ui::erro(erro);
    return w;
}

// The chain compares objectNames given in cria_botao_imprimir; a name without a branch prints
// nothing and raises no error.
void imprime_ordem(const QString& e, const Ordem& o, const Config& c, bool sem, QWidget* pai)
{
    const QImage logo = imagem(c.s(S("LOGOREL")));
    if (e == S("A41via1") || e == S("Modelo101")) {
        previa(ordem_a4(&o, c, {e == S("Modelo101") ? ModeloA4::Modelo10 : ModeloA4::Modelo01, sem, logo}), pai);
    } else if (e == S("Modelo021")) {
        previa(folha_manutencao(&o, c, logo), pai);
    } else if (e == S("Modelo031")) {
        TSelecionaOSForm d(pai);
        // The same number goes into both halves, which gives two copies unless the operator
        // changes one before printing.
        d.setNumero(o.o("NORDEM"));
        // Despite its name, a true value here hides the values, so sem is passed on without being
        // inverted.
        d.imprivalores = sem;
        ui::execDialog(d);
    } else if (e == S("Modelo041") || e == S("Modelo051")) {
        const auto w = largura(pai);
        if (!w)
            return;
        // Read for both models but used by model 05 alone.
        const bool umaVia = uma_via_modelo05(ini::IniFile::value(config_ini(), S("ordemservico"), S("impmod5")));
        texto(e == S("Modelo041") ? modelo04(o, c, *w, sem) : modelo05(o, c, *w, sem, umaVia), pai);
    } else if (e == S("Modelo061")) {
        texto(modelo06(o, c), pai);
    } else if (e == S("Modelo081")) {
        // The custom template is read at each print, so an edited file takes effect at once. What
        // it holds that cannot be printed is listed to the operator first, and the preview still
        // follows.
        const ModeloCustom m = modelo_custom(arquivo_programa(S("OSCustom.fr3")), o, c, QDate::currentDate());
        if (!m.ignorados.isEmpty())
            ui::aviso(S("O modelo personalizado traz o que não é impresso:") + u'\n' + m.ignorados.join(u'\n'));
        previa(m.documento, pai);
    } else if (e == S("Modelo091")) {
        // An "N" chooses the checklist with its own picture; any other value, an empty one
        // included, gives the check-in layout of the A4 order.
        if (c.i(S("MOD7_MOD1")) == S("N"))
            previa(checklist(o, c, logo, imagem(c.i(S("MOD7_IMG")))), pai);
        else
            previa(ordem_a4(&o, c, {ModeloA4::Checkin, sem, logo}), pai);
    } else if (e == S("ImagensdaOS1")) {
        const QString pasta = c.s(S("DIRETORIOANEXOS"));
        std::vector<Figura> fotos;
        // An attachment whose file is gone still enters the list, with a null image and its
        // description.
        for (const QVariantMap& a : anexos_figuras(DM->Database, o.ordem.value(S("IDORDEM"))))
            fotos.push_back({imagem(arquivo_anexo(pasta, o.o("NORDEM"), a)), a.value(S("DESCRICAO")).toString()});
        previa(figuras(o, c, logo, fotos), pai);
    } else if (e == S("Recibo1")) {
        // The receipt is refused just when the permission is "N" and the order's status differs
        // from the one configured as concluded; with any other permission value the status does
        // not matter.
        if (c.s(S("OS_PERM_IMPRESSAOREC")) == S("N") && o.o("SITUACAO") != c.s(S("OS_SITUACAO_CONC"))) {
            ui::mensagem(S("Erro na impressão do recibo, ordem de serviço ainda não foi concluida."), S("Atenção"), ui::Icon::Warning);
            return;
        }
        TReciboOS2Form d(o, c.s(S("OS_MOD8_TITULO")), pai);
        ui::execDialog(d);
    } else if (e == S("ComprovantedeEntrega1")) {
        previa(comprovante_entrega(o, c, logo), pai);
    }
}

// Null orders ask the same layouts as the filled printouts for an empty form, so a layout change
// reaches both. A number other than 2 or 3 gives the A4 order.
report::Document branco(int modelo)
{
    const Config c = Config::atual(DM->Database, DM->empresa());
    const QImage logo = imagem(c.s(S("LOGOREL")));
    if (modelo == 2)
        return folha_manutencao(nullptr, c, logo);
    if (modelo == 3)
        return duas_ordens(nullptr, nullptr, {}, {}, c, false, logo, true);
    return ordem_a4(nullptr, c, {ModeloA4::Modelo01, false, logo});
}

} // namespace

// An order that is not found ends quietly. Database, text printer and template errors raised while
// loading or printing are shown here, so the menu's slots need no handling of their own.
void imprime(const QString& entrada, const QVariant& idordem, bool semValores, QWidget* pai)
{
    try {
        const auto o = le_ordem(DM->Database, DM->empresa(), idordem);
        if (!o)
            return;
        imprime_ordem(entrada, *o, Config::atual(DM->Database, DM->empresa()), semValores, pai);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    } catch (const textprint::Error& e) {
        ui::erro(e.message);
    } catch (const ErroModelo& e) {
        ui::erro(e.mensagem);
    }
}

QToolButton* cria_botao_imprimir(QWidget* pai, std::function<QVariant()> ordem, std::function<bool()> semValores)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(S("bt_imprimir"));
    b->setText(S("Imprimir"));
    b->setPopupMode(QToolButton::InstantPopup);
    auto* m = new QMenu(b);
    m->setObjectName(S("pmIMP"));
    QAction* cab = m->addAction(S("Menu Impressão"));
    cab->setObjectName(S("MenuItem5"));
    QFont f = cab->font();
    f.setBold(true);
    cab->setFont(f);
    cab->setEnabled(false);
    m->addSeparator();
    // This lambda captures by reference because it is used only while the menu is being built. The
    // slot inside it outlives this function and therefore copies the name and both callbacks.
    auto entrada = [&](const char* nome, const char* legenda) {
        QAction* a = m->addAction(QString::fromUtf8(legenda));
        a->setObjectName(QString::fromLatin1(nome));
        const QString e = a->objectName();
        QObject::connect(a, &QAction::triggered, b, [e, ordem, semValores, b] {
            // Row and "hide values" state are asked for at the click, not when the menu was built,
            // so the entry acts on the row current at that moment.
            const QVariant id = ordem();
            if (id.isValid())
                imprime(e, id, semValores(), b->window());
        });
        return a;
    };
    entrada("A41via1", "Modelo 01");
    entrada("Modelo021", "Modelo 02");
    entrada("Modelo031", "Modelo 03");
    entrada("Modelo041", "Modelo 04 (Matricial)");
    entrada("Modelo051", "Modelo 05 (Matricial)");
    entrada("Modelo061", "Modelo 06 (Cupom)");
    entrada("Modelo081", "Modelo 08");
    entrada("Modelo091", "Modelo 09");
    entrada("Modelo101", "Modelo 10");
    m->addSeparator();
    entrada("ImagensdaOS1", "Imagens da OS");
    m->addSeparator();
    entrada("Recibo1", "Recibo de Pagamento");
    entrada("ComprovantedeEntrega1", "Comprovante de Entrega");
    m->addSeparator();
    // the order's label is not offered
    QAction* etq = m->addAction(S("Etiqueta"));
    etq->setObjectName(S("Etiqueta1"));
    etq->setEnabled(false);
    // Captions and visibility are refreshed just before the menu shows, so a changed setting or a
    // newly placed OSCustom.fr3 needs no restart. A name from entradas_menu with no matching
    // action is skipped, and an action it does not name keeps its state.
    QObject::connect(m, &QMenu::aboutToShow, m, [m] {
        const Config c = Config::atual(DM->Database, DM->empresa());
        for (const EntradaMenu& e : entradas_menu(c, QFile::exists(arquivo_programa(S("OSCustom.fr3")))))
            if (QAction* a = m->findChild<QAction*>(e.nome)) {
                a->setText(e.legenda);
                a->setVisible(e.visivel);
            }
    });
    b->setMenu(m);
    return b;
}

void recibo_simples(const QVariant& idordem, QWidget* pai)
{
    try {
        const auto o = le_ordem(DM->Database, DM->empresa(), idordem);
        if (!o) {
            ui::erro(S("Registro não localizado!"));
            return;
        }
        // The receipt dialog is known here just by its registered name and these four property
        // names, so renaming one on either side breaks the link without a compile error.
        telas::executa(S("TReciboForm"), pai, [&o](QDialog& d) {
            d.setProperty("pagador", o->o("NOMECLIENTE"));
            d.setProperty("valor", o->v("VLTOTAL"));
            // The total is brought to whole centavos before it is spelled out, so the words carry
            // no fraction of a centavo.
            d.setProperty("extenso", valor_extenso(documentos::decimal(o->v("VLTOTAL")).centavos().reais()));
            d.setProperty("referente", S("Ordem de Serviço Nº: ") + o->o("NORDEM"));
        });
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void envia_email(const QVariant& idordem, QWidget* pai)
{
    try {
        const auto o = le_ordem(DM->Database, DM->empresa(), idordem);
        if (!o)
            return;
        EnvioEmail e;
        e.email = o->c("EMAIL1");
        e.copia = o->c("EMAIL2");
        e.destinatario = o->o("NOMECLIENTE");
        e.assunto = S("Ordem de Serviço nº ") + o->o("NORDEM");
        // The "os" key must equal the one registered in registra_impressao_os, whose callback
        // turns this id into the attached PDF.
        e.documento = {S("os"), idordem, o->o("NORDEM")};
        abre_envio_email(e, pai);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void registra_impressao_os()
{
    // The callback gets just the document's id and reads the order again. It reports failure by
    // throwing ErroAnexo, both for a missing order and for a file that could not be written. The
    // e-mailed order is built with its values shown, whatever the list's option says.
    email::registra_anexo(S("os"), [](const email::Documento& d, const QString& arquivo) {
        const auto o = le_ordem(DM->Database, DM->empresa(), d.id);
        if (!o)
            throw email::ErroAnexo(S("Ordem de serviço não encontrada."));
        const Config c = Config::atual(DM->Database, DM->empresa());
        if (!ordem_a4(&*o, c, {ModeloA4::Email, false, imagem(c.s(S("LOGOREL")))}).savePdf(arquivo))
            throw email::ErroAnexo(S("Não foi possível gravar o arquivo %1.").arg(arquivo));
    });
    // The numbers are the argument of branco, not the digit in the name: TRelOS3Form opens form 2
    // and TRelOS2Form form 3.
    const std::pair<const char*, int> brancos[] = {{"TRelOS1Form", 1}, {"TRelOS3Form", 2}, {"TRelOS2Form", 3}};
    // The init capture n = n copies the number: a structured binding cannot be captured by its
    // plain name in C++17, and the callback runs after this loop has ended.
    for (const auto& [nome, n] : brancos)
        telas::registra_dialogo(QString::fromLatin1(nome), [n = n](QWidget* pai) -> QDialog* {
            auto* d = new report::PreviewDialog(branco(n), pai);
            d->setWindowState(d->windowState() | Qt::WindowMaximized);
            return d;
        });
}

} // namespace osimp

#undef S
