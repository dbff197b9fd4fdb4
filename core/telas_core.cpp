#include "core/telas_core.h"

#include "core/ConfMeuMenuForm.h"
#include "core/NivelAcessoForm.h"
#include "core/PrincipalForm.h"
#include "core/Telas.h"
#include "core/UsuariosForm.h"
#include "core/VersaoBDForm.h"

void registra_telas_core()
{
    telas::registra_dialogo<TUsuariosForm>(QStringLiteral("TUsuariosForm"));
    telas::registra_dialogo<TNivelAcessoForm>(QStringLiteral("TNivelAcessoForm"));
    telas::registra_dialogo<TVersaoBDForm>(QStringLiteral("TVersaoBDForm"));
    telas::registra_dialogo(QStringLiteral("TConfMeuMenuForm"), [](QWidget* pai) {
        auto* d = new TConfMeuMenuForm(pai);
        // a saved choice rebuilds the page at once
        QObject::connect(d, &QDialog::accepted, d, [] { if (PrincipalForm) PrincipalForm->montarmenu(); });
        return static_cast<QDialog*>(d);
    });
}
