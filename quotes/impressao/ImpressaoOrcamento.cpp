#include "quotes/impressao/ImpressaoOrcamento.h"

#include "core/DM.h"
#include "core/email/email.h"
#include "core/impressos/impressos.h"
#include "core/programa.h"
#include "platform/db/Error.h"
#include "platform/report/PreviewDialog.h"
#include "platform/textprint/TextPrinter.h"
#include "platform/ui/Messages.h"
#include "quotes/impressao/ImpOrcamentoConfigForm.h"
#include "quotes/impressao/OrcCustomForm.h"
#include "quotes/impressao/abre_impressao.h"

#include <QDir>
#include <QFileInfo>

namespace orcimp {

namespace {

QString P(const char* s) { return QString::fromUtf8(s); }

report::Document a4(const Orcamento& q, const Config& c, const Opcoes& op, bool duasVias, bool email)
{
    report::Printout p = duasVias ? a4_duas_vias(q, c, op) : a4_uma_via(q, c, op, email);
    impressos::poe_cabecalho(p, c.timbrado);
    return documento(p, duasVias);
}

} // namespace

void imprime(const QVariant& idorcamento, const QString& modelo, const Opcoes& op, const QString& pastaPrograma, QWidget* parent)
{
    try {
        const auto q = le_orcamento(DM->Database, DM->empresa(), idorcamento);
        if (!q)
            return;
        const Config c = Config::atual();
        if (modelo == u"Cupom") {
            textprint::writeDevice(impressos::porta_impressora(QDir(pastaPrograma).filePath(P("config.ini"))),
                                   cupom_orcamento(*q, c, op).bytes());
        } else if (modelo == u"A4 1 via" || modelo == u"A4 2 vias") {
            report::preview(a4(*q, c, op, modelo == u"A4 2 vias", false), parent);
        } else {
            const QString arquivo = arquivo_modelo(pastaPrograma, modelo);
            if (arquivo.isEmpty() || !QFileInfo(arquivo).isFile())
                return;
            TOrcCustomForm f(idorcamento, parent);
            f.arquivo = arquivo;
            f.imprimir();
        }
    } catch (const textprint::Error& e) {
        ui::erro(e.message);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}

void registra_impressao_orcamento()
{
    email::registra_anexo(P("orcamento"), [](const email::Documento& d, const QString& arquivo) {
        const auto q = le_orcamento(DM->Database, DM->empresa(), d.id);
        if (!q)
            throw email::ErroAnexo(P("Orçamento não encontrado."));
        const Opcoes op = le_opcoes(arquivo_programa(P("config.ini")));
        if (!a4(*q, Config::atual(), op, false, true).savePdf(arquivo))
            throw email::ErroAnexo(P("Não foi possível gravar o arquivo %1.").arg(arquivo));
    });
}

} // namespace orcimp

void abre_impressao_orcamento(const QVariant& idorcamento, QWidget* pai)
{
    TImpOrcamentoConfigForm f(idorcamento, pasta_programa(), pai);
    ui::execDialog(f);
}
