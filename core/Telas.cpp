#include "core/Telas.h"

#include "platform/ui/CampoBusca.h"
#include "platform/ui/Formulario.h"
#include "platform/ui/Messages.h"

#include <QDialog>
#include <map>
#include <memory>

namespace telas {

namespace {
struct Registro
{
    std::map<QString, Aba> abas;
    std::map<QString, Dialogo> dialogos;
    std::map<QString, Relatorio> relatorios;
    std::map<QString, Abertura> aberturas;
    std::map<QString, FabricaBusca> buscas;
};

Registro& registro()
{
    static Registro r;
    return r;
}

template <class M>
const typename M::mapped_type* procura(const M& m, const QString& nome)
{
    auto it = m.find(nome);
    return it == m.end() ? nullptr : &it->second;
}
} // namespace

void registra_aba(const QString& titulo, FabricaAba fabrica, const QString& permissao)
{
    // a tab made of other widgets than a list's walks them in its layout's order as well
    auto ordenada = [f = std::move(fabrica)]() -> QWidget* {
        QWidget* w = f();
        if (w)
            ui::ordena_tab_ao_mostrar(w);
        return w;
    };
    registro().abas[titulo] = Aba{titulo, std::move(ordenada), permissao};
}

void registra_dialogo(const QString& nome, FabricaDialogo fabrica)
{
    registro().dialogos[nome] = Dialogo{nome, std::move(fabrica)};
}

void registra_relatorio(const QString& nome, FabricaRelatorio fabrica, const QStringList& permissoes)
{
    registro().relatorios[nome] = Relatorio{nome, std::move(fabrica), permissoes};
}

void registra_busca(const QString& nome, FabricaBusca busca)
{
    registro().buscas[nome] = std::move(busca);
}

namespace {
std::function<void(const QString&)>& abridor()
{
    static std::function<void(const QString&)> f;
    return f;
}
} // namespace

void abre_aba(const QString& titulo)
{
    if (abridor())
        abridor()(titulo);
}

void define_abre_aba(std::function<void(const QString& titulo)> abre) { abridor() = std::move(abre); }

const Aba* aba(const QString& titulo)
{
    return procura(registro().abas, titulo);
}

QStringList abas()
{
    QStringList t;
    for (const auto& [titulo, a] : registro().abas)
        t << titulo;
    return t;
}

QStringList dialogos()
{
    QStringList t;
    for (const auto& [nome, d] : registro().dialogos)
        t << nome;
    return t;
}

QStringList relatorios()
{
    QStringList t;
    for (const auto& [nome, r] : registro().relatorios)
        t << nome;
    return t;
}

const Dialogo* dialogo(const QString& nome)
{
    return procura(registro().dialogos, nome);
}

void registra_abertura(const QString& nome, Abertura abre)
{
    registro().aberturas[nome] = std::move(abre);
}

const Abertura* abertura(const QString& nome)
{
    return procura(registro().aberturas, nome);
}

const Relatorio* relatorio(const QString& nome)
{
    return procura(registro().relatorios, nome);
}

int executa(const QString& nome, QWidget* pai, const std::function<void(QDialog&)>& prepara)
{
    const Dialogo* d = dialogo(nome);
    if (!d)
        return -1;
    std::unique_ptr<QDialog> f(d->fabrica(pai));
    if (!f)
        return -1;
    if (prepara)
        prepara(*f);
    return ui::execDialog(*f);
}

std::optional<ui::Escolha> busca(const QString& nome, QWidget* pai, const QString& filtro)
{
    const FabricaBusca* b = procura(registro().buscas, nome);
    return b ? (*b)(pai, filtro) : std::nullopt;
}

void remove(const QString& nome)
{
    registro().abas.erase(nome);
    registro().dialogos.erase(nome);
    registro().relatorios.erase(nome);
    registro().aberturas.erase(nome);
    registro().buscas.erase(nome);
}

void limpa()
{
    registro() = Registro{};
}

} // namespace telas
