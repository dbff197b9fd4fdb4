#include "quotes/impressao/OrcCustomForm.h"

#include "core/DM.h"
#include "core/config.h"
#include "platform/db/Error.h"
#include "platform/report/PreviewDialog.h"
#include "platform/ui/Messages.h"
#include "quotes/impressao/modelo_orcamento.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QVBoxLayout>

TOrcCustomForm::TOrcCustomForm(const QVariant& idorcamento, QWidget* parent) : QDialog(parent), id_(idorcamento)
{
    setObjectName(QStringLiteral("OrcCustomForm"));
    setWindowTitle(QStringLiteral("Orçamento Custom"));
    auto* v = new QVBoxLayout(this);
    auto* imprimir = new QPushButton(QStringLiteral("Imprimir"), this);
    imprimir->setObjectName(QStringLiteral("sBitBtn1"));
    v->addWidget(imprimir);
    connect(imprimir, &QPushButton::clicked, this, &TOrcCustomForm::imprimir);
}

void TOrcCustomForm::imprimir()
{
    // nothing without the quote or the template
    if (!QFileInfo(arquivo).isFile())
        return;
    try {
        const auto q = orcimp::le_orcamento(DM->Database, DM->empresa(), id_);
        if (!q)
            return;
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly)) {
            ui::erro(QStringLiteral("Não foi possível abrir o modelo %1.").arg(arquivo));
            return;
        }
        const osimp::ModeloCustom m = orcimp::modelo_orcamento(osimp::le_arquivo_modelo(f, QStringLiteral("do orçamento"), QFileInfo(arquivo).fileName()), arquivo, *q, orcimp::config_modelo(),
                                                               config::pasta_anexos_produto(), QDate::currentDate());
        report::PreviewDialog d(m.documento, this);
        if (!m.ignorados.isEmpty())
            d.setNote(QStringLiteral("O modelo traz o que não é impresso: ") + m.ignorados.join(QStringLiteral("; ")));
        d.setWindowState(d.windowState() | Qt::WindowMaximized);
        ui::execDialog(d);
    } catch (const osimp::ErroModelo& e) {
        ui::erro(e.mensagem);
    } catch (const db::Error& e) {
        ui::erro(e.message());
    }
}
