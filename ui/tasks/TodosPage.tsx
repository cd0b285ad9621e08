// Placeholder for the to-do page, so that the rail's Todos entry has a page
// to show. The task list itself comes with the task tracker.
export function TodosPage() {
  return (
    <section className="workspace-page todo-page" aria-label="Todos">
      <div className="page-heading">
        <h1>Todos</h1>
      </div>
    </section>
  );
}
